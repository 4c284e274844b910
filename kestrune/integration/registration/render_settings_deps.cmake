# Libraries the graphics settings and small render components registration links.
set(kes_registration_render_settings_deps)
