/*
 * Wraps translate() for plain literals and returns the text by value.
 */
#include "text/translated.h"

wstr translated(const char* text, const char* context)
{
    wstr out;
    translate(out, str(text), str(context));
    return out;
}
