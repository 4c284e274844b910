# Libraries the culling, mini-map, collision queries registration links.
set(kes_registration_character_queries_deps)
