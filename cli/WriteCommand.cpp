/*
 * Adds the `write` subcommand: once it is parsed, its callback reads the named JSON file, fills a
 * TvCard from it with CardFromJson and saves that card to the --output file or, with none given,
 * to stdout. A JSON syntax error comes back as a std::runtime_error that names the file.
 */
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "cli/CardJson.h"
#include "cli/Commands.h"
#include "platform/FileSource.h"
#include "vcard/Card.h"

namespace tabulon::cli {
namespace {

struct WriteOptions {
  std::string input;
  std::string output;
};

nlohmann::json ReadJsonFile(const std::string& path) {
  // A directory or a FIFO is refused at once, with the true reason.
  const std::string text = ReadFileBytes(path);
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error("Malformed JSON in \"" + path + "\": " + e.what());
  }
}

}  // namespace

void AddWriteCommand(CLI::App& app) {
  // Shared and captured by the callback, so the variables bound to the options outlive this
  // function until parsing fills them.
  auto options = std::make_shared<WriteOptions>();
  CLI::App* write = app.add_subcommand(
      "write", "Write the contacts of a JSON file (as `read` prints them) as vCard text");
  write->add_option("CARD.json", options->input, "JSON file: {\"ProdID\": ..., \"vContacts\": [...]}")
      ->required();
  write->add_option("-o,--output", options->output, "vCard file to write (default: stdout)");
  write->callback([options] {
    TvCard card;
    CardFromJson(ReadJsonFile(options->input), card);
    if (options->output.empty())
      card.SaveToStream(std::cout);
    else
      card.SaveToFile(options->output);
  });
}

}  // namespace tabulon::cli
