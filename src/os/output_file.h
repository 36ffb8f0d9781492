#ifndef WIREMESH_OS_OUTPUT_FILE_H_
#define WIREMESH_OS_OUTPUT_FILE_H_

#include <limits.h>

// The output named by -o FILE. A run writes into a new temporary file in
// FILE's directory, and only a run that succeeded renames it over FILE: on
// one file system the rename is atomic, so FILE is always either what it was
// or the whole new output, never a part of it.
//
// FILE that exists and is neither a regular file nor a directory (a device,
// a FIFO) has nothing to keep and cannot be replaced by a rename: it is
// written in place, like standard output.
struct OutputFile {
  const char* name;      // FILE as given
  int fd;                // the run's output; -1 before output_file_open
  bool in_place;         // FILE itself is written: no temporary, no rename
  unsigned int mode;     // 0666 less the umask, which the temporary gets
  char temp[PATH_MAX];   // the temporary's path, next to FILE
};

// Creates the temporary next to FILE (or opens FILE in place). Until the
// commit or the discard, SIGINT, SIGTERM and SIGHUP (unless ignored) remove
// the temporary, then end the process as they would have. Returns 0,
// or the errno of the failure, with nothing created: FILE a directory
// (EISDIR), its directory missing or not writable.
int output_file_open(OutputFile& file, const char* name);

// Gives the temporary its mode, closes it and renames it over FILE; on
// failure removes it and leaves FILE as it was. Returns 0 or the errno.
int output_file_commit(OutputFile& file);

// Closes and removes the temporary: the run failed, FILE stays as it was.
void output_file_discard(OutputFile& file);

// "wiremesh: cannot create FILE: REASON" on error_fd, FILE quoted as a
// shell reads it when it is not plain (an empty name is '').
void output_file_complain(const OutputFile& file, int error, int error_fd);

#endif  // WIREMESH_OS_OUTPUT_FILE_H_
