#ifndef QNL_DESKTOP_BEEP_H
#define QNL_DESKTOP_BEEP_H

/// The sound of a refused click or drop.
void Beep();
/// How many beeps sounded since the program started (tests count refusals with it).
int BeepCount();

#endif
