#include "app/metafile/WmfToSvg.h"

#include <iconv.h>
#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tabulon {

namespace {

// libwmf's SVG device writes a text's bytes into the document as they are:
// "<" or "&" in a text, or a byte above 127, would make the SVG malformed.
// DrawEscapedText stands in for its draw_text and hands it the text as XML
// character data in UTF-8 (a WMF's texts are 8-bit; Windows-1252 is the
// usual code page).
struct TTextEscaper {
  void (*DrawText)(wmfAPI*, wmfDrawText_t*) = nullptr;
};

// Windows-1252 to UTF-8 by iconv; a byte the code page leaves undefined
// becomes "?".
std::string Utf8FromWindows1252(const char* text) {
  std::string out;
  iconv_t converter = iconv_open("UTF-8", "WINDOWS-1252");
  if (converter == reinterpret_cast<iconv_t>(-1)) return out;
  char* in = const_cast<char*>(text);
  size_t inLeft = std::strlen(text);
  while (inLeft > 0) {
    char buffer[256];
    char* next = buffer;
    size_t outLeft = sizeof buffer;
    const size_t done = iconv(converter, &in, &inLeft, &next, &outLeft);
    out.append(buffer, static_cast<size_t>(next - buffer));
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      out += '?';
      ++in;
      --inLeft;
    }
  }
  iconv_close(converter);
  return out;
}

// The text as XML character data.
std::string XmlText(const char* text) {
  std::string escaped;
  for (const char c : Utf8FromWindows1252(text)) {
    switch (c) {
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '&': escaped += "&amp;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default:
        // Control characters are not allowed in XML 1.0; tab stays.
        escaped += static_cast<unsigned char>(c) < 0x20 && c != '\t' ? ' ' : c;
    }
  }
  return escaped;
}

void DrawEscapedText(wmfAPI* api, wmfDrawText_t* draw) {
  const auto* escaper = static_cast<const TTextEscaper*>(api->user_data);
  if (draw->str == nullptr) return escaper->DrawText(api, draw);
  std::string text = XmlText(draw->str);
  char* const original = draw->str;
  draw->str = text.data();
  escaper->DrawText(api, draw);
  draw->str = original;
}

// The API object with its memory source and output stream, freed however
// the conversion ends.
class TWmfApi {
 public:
  TWmfApi() {
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    // Nothing on stderr, and a record libwmf does not know is skipped
    // rather than fatal.
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&FApi, flags, &options) != wmf_E_None) FApi = nullptr;
  }
  ~TWmfApi() {
    if (FApi == nullptr) return;
    if (FStream != nullptr) wmf_stream_destroy(FApi, FStream, nullptr, nullptr);
    if (FOpen) wmf_mem_close(FApi);
    wmf_api_destroy(FApi);
  }
  TWmfApi(const TWmfApi&) = delete;
  TWmfApi& operator=(const TWmfApi&) = delete;

  std::optional<std::string> Convert(std::span<const uint8_t> wmf);

 private:
  wmfAPI* FApi = nullptr;
  wmfStream* FStream = nullptr;
  bool FOpen = false;
  TTextEscaper FEscaper;
};

std::optional<std::string> TWmfApi::Convert(std::span<const uint8_t> wmf) {
  if (FApi == nullptr || wmf.empty()) return std::nullopt;
  // libwmf reads through a non-const pointer but does not write.
  std::vector<unsigned char> input(wmf.begin(), wmf.end());
  if (wmf_mem_open(FApi, input.data(), static_cast<long>(input.size())) != wmf_E_None)
    return std::nullopt;
  FOpen = true;
  wmfD_Rect bounds;
  if (wmf_scan(FApi, 0, &bounds) != wmf_E_None) return std::nullopt;

  auto* functions = static_cast<wmfFunctionReference*>(FApi->function_reference);
  if (functions->draw_text != nullptr) {
    FEscaper.DrawText = functions->draw_text;
    FApi->user_data = &FEscaper;
    functions->draw_text = DrawEscapedText;
  }

  wmf_svg_t* device = WMF_SVG_GetData(FApi);
  FStream = wmf_stream_create(FApi, nullptr);  // into memory
  if (FStream == nullptr) return std::nullopt;
  device->out = FStream;
  device->bbox = bounds;
  // Raster images inside the metafile go into the SVG, never into files.
  device->flags |= WMF_SVG_INLINE_IMAGES;
  unsigned int width = 0;
  unsigned int height = 0;
  if (wmf_display_size(FApi, &width, &height, 96, 96) != wmf_E_None) return std::nullopt;
  device->width = width;
  device->height = height;
  if (wmf_play(FApi, 0, &bounds) != wmf_E_None) return std::nullopt;

  char* text = nullptr;
  unsigned long length = 0;
  wmf_stream_destroy(FApi, FStream, &text, &length);
  FStream = nullptr;
  if (text == nullptr) return std::nullopt;
  std::string svg(text, length);
  wmf_free(FApi, text);
  return svg;
}

}  // namespace

std::optional<std::string> WmfToSvg(std::span<const uint8_t> wmf) {
  TWmfApi api;
  return api.Convert(wmf);
}

}  // namespace tabulon
