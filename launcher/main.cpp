#include "launcher/launcher_entry.h"

// The settings launcher's program entry; its command line is ignored.
int main() { return runLauncher(); }
