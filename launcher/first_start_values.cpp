/*
 * Runs the first-start rules over the settings one after another and builds the note alongside. A
 * rule's return value decides whether the note gains a sentence about it.
 */
#include "launcher/first_start_values.h"

#include "settings/first_start.h"

#include <cmath>

std::string applyFirstStartValues(settings& values, const machineFacts& machine)
{
    std::string note = "There is no settings file yet: these are the values the game chooses on its first start "
                       "on this machine.";
    // The two driver rules need the driver's strings, so they are skipped without them; the screen
    // rule below still runs.
    if (!machine.bDriverKnown) {
        note += " Its OpenGL driver could not be asked (" + machine.sDriverProblem +
                "), so the graphics options are the full defaults; the game lowers them at its start if the driver "
                "draws on the processor.";
    } else {
        if (applySoftwareRendererRule(values, false, machine.sRenderer))
            note += " The OpenGL driver, \"" + machine.sRenderer +
                    "\", draws on the processor, so multisampling, shadows and the water's reflection start off.";
        if (applyIntelRule(values, false, machine.sVendor.c_str())) note += " On an Intel GPU bloom starts off.";
    }
    const int width = machine.iScreenWidth, height = machine.iScreenHeight;
    // The rule runs before the text is built, so the percentage is that of the scale it left: 0.8
    // reads as 80%.
    if (width > 0 && height > 0 && applyScreenFitRule(values, false, width, height))
        note += " On the " + std::to_string(width) + " x " + std::to_string(height) +
                " screen the panels fit at a UI scale of " + std::to_string(std::lround(values.flUIScale * 100.0f)) +
                "%.";
    return note;
}
