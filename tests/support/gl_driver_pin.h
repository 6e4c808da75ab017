#pragma once

// SDL unloads Mesa's driver with the last GL window; allocations the driver
// still holds would then be reported without their library's name and slip
// past the leak suppressions for system libraries. Call this once a context
// exists to keep the driver loaded until the process ends.
void pinGLDriver();
