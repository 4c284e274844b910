# Libraries the UI textures, name plates, flip-book registration links.
set(kes_registration_ui_textures_deps)
