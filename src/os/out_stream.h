#ifndef WIREMESH_OS_OUT_STREAM_H_
#define WIREMESH_OS_OUT_STREAM_H_

#include <cstddef>

// Standard output, written in large blocks. A failed write ends the run with
// a diagnostic and status 2: a report that did not fully arrive must not
// look like success.

// Sends the output to fd (standard output unless a test says otherwise),
// dropping anything buffered.
void out_attach_fd(int fd);

void out_write(const char* data, size_t length);
void out_text(const char* text);
void out_flush();

// True when the output is a regular file. sendfile into one has copied the
// data by the time it returns; into a pipe or a socket it may pass on
// references to the source's pages, which must then stay untouched.
bool out_is_regular_file();

// The file offset the next byte written will land at, for an output that
// has one (0 otherwise).
unsigned long long out_position();

// Copies up to limit bytes of the file at fd, from its offset, to the
// output, by the kernel where it can (sendfile), else through scratch.
// Returns the bytes copied, fewer than limit only at the end of the file. A
// failed sendfile is reported as a failure to write standard output, nearly
// always its cause; a failed read in the plain copy names the "temporary
// file", which is all this copies.
size_t out_copy_file(int fd, size_t limit, char* scratch, size_t scratch_size);

// Writes all of data to fd, retrying short writes and interruptions.
// Returns 0, or the errno of the failure.
int write_all(int fd, const char* data, size_t length);

#endif  // WIREMESH_OS_OUT_STREAM_H_
