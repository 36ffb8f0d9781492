#ifndef WIREMESH_BENCH_BENCH_FILES_H_
#define WIREMESH_BENCH_BENCH_FILES_H_

// The benchmark's scratch files: the directory they go to, which of them to
// remove when a workload is done or the run stops early, and reading them
// back.

#include <string>
#include <vector>

// Creates keep_dir (when not empty) or a fresh directory under $TMPDIR (or
// /tmp). Unless the files are kept, die() removes the fresh directory.
std::string make_work_dir(const std::string& keep_dir);

// The files of the workload being measured, removed by remove_work_files()
// and by die(); leave empty when the files are kept.
void set_work_files(const std::vector<std::string>& paths);
void remove_work_files();

// Removes the work directory made by make_work_dir(), if it is not kept.
void remove_work_dir(const std::string& dir);

// Prints "wiremesh_bench: WHAT", removes the scratch files and exits 2.
[[noreturn]] void die(const std::string& what);

long long file_size(const std::string& path);
// Up to max_lines lines from the start of the file, line ends kept; empty
// when the file cannot be read.
std::string first_lines(const std::string& path, int max_lines);
std::string whole_file(const std::string& path);

#endif  // WIREMESH_BENCH_BENCH_FILES_H_
