# Libraries the character appearance, avatar data, combining registration links.
set(kes_registration_character_appearance_deps kes_characters_avatar kes_characters_combining)
