/*
 * Opens a file as a sheet source by what ClassifyFile finds in it, not by its name. A compound
 * document goes to the .xls reader unless it is a password-protected OOXML file. A ZIP archive is
 * tried as an OOXML workbook, then as an OpenDocument spreadsheet, and is otherwise refused. Text
 * goes to the delimited-text reader, and any other kind throws a refusal naming it. For text, the
 * reader's guesses and warnings are copied into the caller's optional. ContentSheetOpener wraps
 * the call as an opener that holds its own copies of the settings and the text choice.
 */
#include "app/SheetOpener.h"

#include "OdsSheet/OdsSheetError.h"
#include "OdsSheet/OdsSheetSource.h"
#include "Package/ZipArchive.h"
#include "TextSheet/ContentKind.h"
#include "TextSheet/LocaleCodePage.h"
#include "TextSheet/TextSheetError.h"
#include "TextSheet/TextSheetSource.h"
#include "XlsAdapter/XlsSheetSource.h"
#include "app/OoxmlOpener.h"

namespace tabulon {
namespace {

// Any source other than the caller's options, whatever that source is, counts as guessed.
bool Guessed(TDelimitedTextGuesses::EFrom from) {
  return from != TDelimitedTextGuesses::EFrom::Options;
}

// The warnings are built from the reader's report together with the encoding the file was actually
// read in, which may be a guess.
TTextOpened TextOpened(const TTextSheetSource& source) {
  TTextOpened opened;
  const TDelimitedTextGuesses& guesses = source.Guesses();
  opened.Reading.Encoding = guesses.Encoding;
  opened.Reading.EncodingGuessed = Guessed(guesses.EncodingFrom);
  opened.Reading.Delimiter = guesses.Delimiter;
  opened.Reading.DelimiterGuessed = Guessed(guesses.DelimiterFrom);
  opened.Warnings = WarningMessages(source.Report(), guesses.Encoding);
  return opened;
}

// An OpenDocument package, told by the media type its first entry names:
// a spreadsheet opens, a package of another type is refused naming it;
// null when the archive is no OpenDocument package.
std::unique_ptr<TSheetSource> OpenOpenDocumentPackage(const std::string& path, const TZipArchive& archive) {
  // An archive with no OpenDocument media type gives nullopt, and the caller then refuses it as a
  // plain ZIP.
  const auto mimeType = OpenDocumentMimeType(archive);
  if (!mimeType) return nullptr;
  if (!IsOpenDocumentSpreadsheet(*mimeType)) throw EOdsError(OpenDocumentRefusal(*mimeType));
  return OpenOdsSheetSource(path);
}

// A ZIP archive opens by what it holds, whatever its name.
std::unique_ptr<TSheetSource> OpenZipPackage(const std::string& path) {
  const auto archive = TZipArchive::Open(path);
  // Reached only after the OOXML workbook attempt has returned null.
  if (auto source = OpenOpenDocumentPackage(path, *archive)) return source;
  throw ETextSheetError(RefusalMessage(EContentKind::Zip));
}

}  // namespace

TDelimitedTextOptions TextOptionsFor(const TTextChoice& choice, const TLocaleSettings& settings) {
  TDelimitedTextOptions options;
  options.Encoding = choice.Encoding;
  options.Delimiter = choice.Delimiter;
  options.LocaleCodePage = CodePageOfLocale(settings.CharacterLocale);
  return options;
}

std::unique_ptr<TSheetSource> OpenSheetSource(const std::string& path,
                                              const TLocaleSettings& settings,
                                              const TTextChoice& text,
                                              std::optional<TTextOpened>* opened) {
  // Cleared first, so a failed or non-text open leaves no reading from an earlier file.
  if (opened) opened->reset();
  const EContentKind kind = ClassifyFile(path);
  switch (kind) {
    case EContentKind::CompoundDocument:
      // The encryption check runs before the .xls reader sees the file.
      if (IsPasswordProtectedOoxml(path)) throw ETextSheetError(kPasswordProtectedOoxml);
      return OpenXlsSheetSource(path, settings);
    case EContentKind::Zip:
      // A null result means the archive holds no workbook, so the OpenDocument check comes next.
      if (auto source = OpenOoxmlWorkbook(path, settings)) return source;
      return OpenZipPackage(path);
    case EContentKind::Text: {
      auto source = std::make_unique<TTextSheetSource>(path, TextOptionsFor(text, settings));
      // Filled only for text, since the other branches leave the optional as it was reset.
      if (opened) *opened = TextOpened(*source);
      return source;
    }
    default:
      // Every other kind, for example a web page or a vCard, is refused with a sentence naming it.
      throw ETextSheetError(RefusalMessage(kind));
  }
}

TSheetOpener ContentSheetOpener(const TLocaleSettings& settings, TTextChoice text,
                                std::optional<TTextOpened>* opened) {
  // Each call resets *opened and refills it for text files, so it always describes the latest
  // file.
  return [settings, text = std::move(text), opened](const std::string& path) {
    return OpenSheetSource(path, settings, text, opened);
  };
}

}  // namespace tabulon
