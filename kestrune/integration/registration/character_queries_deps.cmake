# Libraries the culling, mini-map, collision queries registration links.
set(kes_registration_character_queries_deps kes_characters_culling kes_characters_minimap kes_characters_texture_atlas
  kes_characters_collision)
