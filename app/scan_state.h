// What valf leaves in the language's two globals: i is 0 after every evaluation (each reads the
// text from its first character, so there is no place to resume from), and n is the exponent
// of the last power term read (a text without one leaves it as it was). Only valf writes them;
// tests read them.
#pragma once

extern int i;
extern int n;
