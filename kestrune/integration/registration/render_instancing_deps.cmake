# Libraries the instanced rendering and mesh baker registration links.
set(kes_registration_render_instancing_deps)
