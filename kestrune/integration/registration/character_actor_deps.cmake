# Libraries the character actor, entity movement, animation registration links.
set(kes_registration_character_actor_deps)
