# Libraries the UI text, rich text, mesh effects registration links.
set(kes_registration_ui_text_deps kes_ui_text kes_ui_text_resources kes_ui_ugui_text kes_ui_mesh_effects kes_ui_events
  kes_integration_startup engine_ui engine_script)
