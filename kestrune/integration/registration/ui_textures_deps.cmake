# Libraries the UI textures, name plates, flip-book registration links.
set(kes_registration_ui_textures_deps kes_ui_texture_manager kes_ui_render_textures kes_ui_flipbook kes_ui_lock_target kes_ui_texture_bindings kes_ui_name_plates kes_ui_root)
