# Libraries the UI core registration links.
set(kes_registration_ui_deps kes_ui_audio_player kes_ui_sprites kes_ui_bindings kes_ui_lists)
