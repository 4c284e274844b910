# Libraries the UI text, rich text, mesh effects registration links.
set(kes_registration_ui_text_deps)
