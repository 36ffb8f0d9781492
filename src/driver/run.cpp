#include "wiremesh.h"

#include <cstdint>
#include <cstring>
#include <unistd.h>

#include "driver/check.h"
#include "driver/wire_record.h"
#include "mesh/mesh_wire.h"
#include "number/field_reader.h"
#include "os/diagnostic.h"
#include "os/out_stream.h"
#include "os/spool_file.h"
#include "os/text_input.h"
#include "report/mesh_export.h"
#include "report/spool_pair.h"
#include "run_state.h"

// Large: two 64 KiB blocks. Static, as the run owns it throughout.
static SpoolPair spools = {{-1, 0, 0, 0, 0, {}}, {-1, 0, 0, 0, 0, {}}};

RunSetup standard_run_setup() {
  return RunSetup{STDIN_FILENO, nullptr, 0, STDOUT_FILENO, STDERR_FILENO, nullptr, 0};
}

RunOptions default_run_options() { return RunOptions{"<stdin>", false, kFormatReport, 0}; }

static void attach(const RunSetup& setup, const RunOptions& options) {
  // A run unwound by its hook may have left its spools open.
  close_spool_pair(spools);
  export_close();
  if (setup.input_data != nullptr) {
    input_attach_memory(setup.input_data, setup.input_size);
  } else {
    // Read errors name the FILE operand; standard input keeps its words.
    bool named = strcmp(options.input_name, default_run_options().input_name) != 0;
    input_attach_fd(setup.input_fd, named ? options.input_name : nullptr);
  }
  out_attach_fd(setup.output_fd);
  diagnostic_attach_fd(setup.error_fd);
  set_run_end_hook(setup.run_end_hook);
  spool_set_limit(setup.spool_cap);
  reset_run_state();
}

// The report is already out; this tells scripts it may be incomplete.
static void report_missing_terminator(long line, int found) {
  Message message;
  message_start(&message);
  message_text(&message, "line ");
  message_integer(&message, line);
  if (found == kInputEnd) {
    message_text(&message, ": missing terminator record, found end of input");
  } else {
    message_text(&message, ": a record head could not be read at ");
    message_character(&message, found);
    message_text(&message, "; the report covers what came before it");
  }
  message_exit(&message, kStatusTruncated);
}

// A check run: the same loop over the same reads, meshing into counting
// spools; findings and a summary instead of the report.
static int check_run(const RunOptions& options) {
  check_begin(options.input_name);
  int16_t node_number = 1;
  check_read_header(&max_segment_length, &node_number);
  create_counting_spool_pair(spools);
  int16_t count = 0;
  int16_t min_divisions = 0;
  bool stopped = false;
  for (;;) {
    if (!check_read_head(&count, &min_divisions)) {
      stopped = true;
      break;
    }
    if (count == 0) break;
    check_wire_record(count, min_divisions, node_number, spools);
  }
  if (!stopped) check_after_terminator();
  int status = check_finish(spools);
  out_flush();
  input_release();
  close_spool_pair(spools);
  return status;
}

int run_wiremesh(const RunSetup& setup, const RunOptions& options) {
  attach(setup, options);
  // A check judges the description as a report run reads and meshes it;
  // the format changes neither.
  set_mesh_output(options.check ? kFormatReport : options.format);
  if (options.check) return check_run(options);
  int16_t node_number = 1;
  input_skip_space();
  maximum_place = input_place();  // a refusal it causes names its line
  read_real_field(&max_segment_length) && read_int_field(&node_number);
  if (options.format == kFormatReport) {
    create_spool_pair(spools);
  } else {
    export_begin(options.format, options.radius, options.input_name, spools);
  }

  // Both head values live for the whole run: a field that cannot be read
  // keeps the value of the previous head.
  int16_t count = 0;
  int16_t min_divisions = 0;
  bool stopped = false;
  long stop_line = 0;
  int stop_found = kInputEnd;
  for (;;) {
    input_skip_space();
    long record_line = input_line();
    if (!read_int_field(&count)) {
      stopped = true;
      stop_line = input_line();
      stop_found = input_peek();
      break;
    }
    read_int_field(&min_divisions);
    if (count == 0) break;
    process_wire_record(count, min_divisions, node_number, spools, record_line);
  }

  if (options.format == kFormatReport) {
    write_section(spools, 0);
    write_section(spools, 1);
  } else {
    export_finish(options.format, spools);
  }
  out_flush();
  input_release();
  close_spool_pair(spools);
  export_close();
  if (stopped) report_missing_terminator(stop_line, stop_found);
  return kStatusDone;
}
