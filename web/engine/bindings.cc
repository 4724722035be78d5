// The engine as JavaScript sees it (embind): run(program, args, files) with
// `args` an array of strings and `files` an array of [name, Uint8Array] pairs;
// it returns {status, stdout, stderr (both Uint8Array), diagnostics: [{file,
// line, severity, text}], enemies: [{name, rank, robot, worth, winnings}],
// files: [[name, Uint8Array], ...]}. corvanta.js turns that into the documented
// interface.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <vector>

#include "web/engine/engine.h"

namespace {

using emscripten::val;

std::string bytes_of(const val& array) {
    const auto size = array["length"].as<std::size_t>();
    std::string bytes(size, '\0');
    // A view on the string's memory, filled by the array's own copy.
    val(emscripten::typed_memory_view(size, reinterpret_cast<unsigned char*>(bytes.data()))).call<void>("set", array);
    return bytes;
}

// A Uint8Array of its own (not a view that memory growth would invalidate).
val uint8_array(const std::string& bytes) {
    return val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())))
        .call<val>("slice");
}

val run(const std::string& program, const val& js_args, const val& js_files) {
    std::vector<std::string> args;
    const auto arg_count = js_args["length"].as<unsigned>();
    for (unsigned i = 0; i < arg_count; ++i) args.push_back(js_args[i].as<std::string>());
    std::vector<corvanta::web::File> files;
    const auto file_count = js_files["length"].as<unsigned>();
    for (unsigned i = 0; i < file_count; ++i) {
        const val pair = js_files[i];
        files.push_back({pair[0].as<std::string>(), bytes_of(pair[1])});
    }

    const corvanta::web::RunResult result = corvanta::web::run(program, args, files);

    val out = val::object();
    out.set("status", result.status);
    out.set("stdout", uint8_array(result.output));
    out.set("stderr", uint8_array(result.errors));
    val diagnostics = val::array();
    for (const corvanta::web::Diagnostic& diagnostic : result.diagnostics) {
        val record = val::object();
        record.set("file", diagnostic.file);
        record.set("line", diagnostic.line);
        record.set("severity", diagnostic.severity);
        record.set("text", diagnostic.text);
        diagnostics.call<void>("push", record);
    }
    out.set("diagnostics", diagnostics);
    val rows = val::array();
    for (const corvanta::enemies::PilotSummary& summary : result.enemies) {
        val row = val::object();
        row.set("name", summary.name);
        row.set("rank", static_cast<double>(summary.rank));
        row.set("robot", summary.robot);
        row.set("worth", static_cast<double>(summary.worth));
        row.set("winnings", static_cast<double>(summary.winnings));
        rows.call<void>("push", row);
    }
    out.set("enemies", rows);
    val made = val::array();
    for (const corvanta::web::File& file : result.files) {
        val pair = val::array();
        pair.call<void>("push", file.name);
        pair.call<void>("push", uint8_array(file.bytes));
        made.call<void>("push", pair);
    }
    out.set("files", made);
    return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(corvanta_engine) { emscripten::function("run", &run); }
