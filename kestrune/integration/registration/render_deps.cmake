# Libraries the render pipeline and features registration links.
set(kes_registration_render_deps)
