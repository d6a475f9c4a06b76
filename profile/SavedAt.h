#ifndef QNL_PROFILE_SAVEDAT_H
#define QNL_PROFILE_SAVEDAT_H

#include <ctime>
#include <string>

/// The local time when as 24 characters, "Wed Jun  3 09:05:01 1998", for the comment that
/// heads every file the program writes. Names are English whatever the process's locale,
/// as the line is part of the file format; 24 blanks when the time has no local form.
std::string SavedAtText(std::time_t when);

#endif
