# Libraries the UI core registration links.
set(kes_registration_ui_deps)
