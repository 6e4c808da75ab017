/*
 * Walks the shared objects already loaded and reopens those named like Mesa's driver with
 * RTLD_NODELETE, so that no later dlclose unmaps them.
 */
#include "tests/support/gl_driver_pin.h"

#include <dlfcn.h>
#include <link.h>

#include <string>

void pinGLDriver()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos)
                dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
