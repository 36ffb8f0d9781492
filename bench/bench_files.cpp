#include "bench_files.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// What to remove when the run stops early; empty when the files are kept.
static std::string g_work_dir;
static std::vector<std::string> g_work_files;

std::string make_work_dir(const std::string& keep_dir) {
  if (!keep_dir.empty()) {
    if (mkdir(keep_dir.c_str(), 0755) != 0 && errno != EEXIST)
      die("cannot create " + keep_dir + ": " + strerror(errno));
    return keep_dir;
  }
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wiremesh_bench.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) die("mkdtemp " + pattern + ": " + strerror(errno));
  g_work_dir = name.data();
  return g_work_dir;
}

void set_work_files(const std::vector<std::string>& paths) { g_work_files = paths; }

void remove_work_files() {
  for (const std::string& path : g_work_files) unlink(path.c_str());
  g_work_files.clear();
}

void remove_work_dir(const std::string& dir) {
  if (g_work_dir.empty()) return;
  if (rmdir(dir.c_str()) != 0)
    fprintf(stderr, "wiremesh_bench: cannot remove %s: %s\n", dir.c_str(), strerror(errno));
  g_work_dir.clear();
}

void die(const std::string& what) {
  fprintf(stderr, "wiremesh_bench: %s\n", what.c_str());
  remove_work_files();
  if (!g_work_dir.empty()) rmdir(g_work_dir.c_str());
  exit(2);
}

long long file_size(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) die("cannot stat " + path + ": " + strerror(errno));
  return st.st_size;
}

std::string first_lines(const std::string& path, int max_lines) {
  FILE* f = fopen(path.c_str(), "r");
  if (!f) return "";
  std::string text;
  char line[512];
  for (int i = 0; i < max_lines && fgets(line, sizeof line, f); ++i) text += line;
  fclose(f);
  return text;
}

std::string whole_file(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) die("cannot open " + path + ": " + strerror(errno));
  std::string text;
  char buf[4096];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
  fclose(f);
  return text;
}
