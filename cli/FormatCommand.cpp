// xls2vcf format: renders one value with a number format, as a cell of a
// workbook would show it under the user's locale.
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "XlsAdapter/XlsFormatValue.h"
#include "cli/Commands.h"
#include "platform/PlainDecimal.h"
#include "platform/TextEncoding.h"

namespace tabulon::cli {
namespace {

// Filled by the flags and positionals. Positionals is set in the callback to how many of VALUE and
// FORMAT were given. With --empty the one positional lands in Value, though it is really the
// format.
struct FormatOptions {
  bool Text = false;
  bool Bool = false;
  bool Empty = false;
  bool Dates1904 = false;
  bool Json = false;
  std::string Value;
  std::string Format;
  size_t Positionals = 0;
};

// Empty wins, then Text, then Bool; the excludes() calls keep at most one of them set. Otherwise
// VALUE must parse as a plain decimal. Example: "1.5" becomes a number; with --bool, "TRUE"
// becomes true and "true" throws.
TCellVariant ParseValue(const FormatOptions& o) {
  if (o.Empty) return {};
  if (o.Text) return FromUtf8(o.Value);
  if (o.Bool) {
    if (o.Value == "TRUE") return true;
    if (o.Value == "FALSE") return false;
    throw CLI::ValidationError("VALUE", "with --bool, VALUE must be TRUE or FALSE");
  }
  const auto number = ParsePlainDecimal(o.Value);
  if (!number) throw CLI::ValidationError("VALUE", "not a finite decimal number with \".\": " + o.Value);
  return *number;
}

// Without --json, only the rendered text is printed. ordered_json keeps the keys in the order they
// are set; a rendering with no colour gives "color": null.
void PrintRendering(const TXlsRendering& r, bool json) {
  if (!json) {
    std::cout << ToUtf8(r.Text) << '\n';
    return;
  }
  nlohmann::ordered_json out;
  out["text"] = ToUtf8(r.Text);
  out["color"] = r.Color ? nlohmann::ordered_json(*r.Color) : nlohmann::ordered_json(nullptr);
  out["HasDate"] = r.HasDate;
  out["HasTime"] = r.HasTime;
  std::cout << out.dump() << '\n';
}

// Taken by copy, so moving Value into Format touches only this call's options, not the shared
// ones.
void RunFormat(FormatOptions o, const TLocaleSettings& settings) {
  // Example: format --empty "0.00" leaves Value "0.00" and Positionals 1, so Format becomes
  // "0.00".
  if (o.Empty) {
    if (o.Positionals != 1) throw CLI::ArgumentMismatch("with --empty, give FORMAT only");
    o.Format = o.Value;
  } else if (o.Positionals != 2) {
    throw CLI::ArgumentMismatch("give VALUE and FORMAT");
  }
  const TCellVariant value = ParseValue(o);
  PrintRendering(XlsRenderValue(value, FromUtf8(o.Format), o.Dates1904, settings), o.Json);
}

}  // namespace

void AddFormatCommand(CLI::App& app, const TLocaleSettings& settings) {
  auto* cmd = app.add_subcommand(
      "format", "Print the text a cell shows for VALUE under the number FORMAT (a negative VALUE follows --)");
  auto o = std::make_shared<FormatOptions>();
  auto* text = cmd->add_flag("--text", o->Text, "VALUE is a text");
  auto* boolean = cmd->add_flag("--bool", o->Bool, "VALUE is TRUE or FALSE");
  auto* empty = cmd->add_flag("--empty", o->Empty, "an empty cell: give FORMAT only");
  // Each pair of the three flags is excluded: --text with --bool or --empty, and --bool with
  // --empty.
  text->excludes(boolean, empty);
  boolean->excludes(empty);
  cmd->add_flag("--1904", o->Dates1904, "the workbook counts days from 1904");
  cmd->add_flag("--json", o->Json, "print {\"text\",\"color\",\"HasDate\",\"HasTime\"}");
  auto* value = cmd->add_option("VALUE", o->Value, "a decimal number with \".\", or the text or Boolean");
  auto* format = cmd->add_option("FORMAT", o->Format, "the number format");
  // The shared_ptr and the option pointers are captured so the options outlive this function. Each
  // count() is 0 or 1 here.
  cmd->callback([o, value, format, &settings] {
    o->Positionals = value->count() + format->count();
    RunFormat(*o, settings);
  });
}

}  // namespace tabulon::cli
