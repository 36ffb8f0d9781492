#ifndef WIREMESH_PLATFORM_STANDARD_FDS_H_
#define WIREMESH_PLATFORM_STANDARD_FDS_H_

// A process started with standard input, output or error closed would hand
// those numbers to the first files it opens: the spools would become
// "standard output" and the report would vanish into them with a status of
// success. Each closed one gets a stand-in on /dev/null opened the wrong way
// round, so that using it fails (EBADF) and is reported like any other I/O
// failure.
void guard_standard_fds();

#endif  // WIREMESH_PLATFORM_STANDARD_FDS_H_
