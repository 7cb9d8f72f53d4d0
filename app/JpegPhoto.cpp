#include "app/JpegPhoto.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace tabulon {
namespace {

// libjpeg reports an error by calling error_exit, which must not return;
// its default ends the process. Ours jumps back to the caller instead (no
// C++ object lives between the setjmp and the jump).
struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
  std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1);
}

void Quiet(j_common_ptr) {}

// Encodes `height` rows of RGB pixels; false on a libjpeg error. Plain C
// state only between the setjmp and the calls that may jump.
bool EncodeJpeg(const uint8_t* pixels, uint32_t width, uint32_t height, unsigned char** out,
                unsigned long* size) {
  jpeg_compress_struct info{};
  TJpegError error{};
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JumpBack;
  error.Manager.output_message = Quiet;
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // A photo shown small on a phone: 90 keeps it sharp at a tenth of the
  // size of the PNG's pixels.
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = static_cast<size_t>(width) * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::optional<std::string> PngAsJpeg(std::string_view png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  const unsigned long long pixels = static_cast<unsigned long long>(image.width) * image.height;
  if (image.width == 0 || image.height == 0 || pixels > kMaxJpegPhotoPixels) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // Transparent parts laid over white, as address books show a photo.
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  // After an error `bytes` may name a buffer libjpeg has since replaced:
  // it is only taken (and freed) once the encoding is complete.
  if (!EncodeJpeg(rgb.data(), image.width, image.height, &bytes, &size) || bytes == nullptr)
    return std::nullopt;
  const std::unique_ptr<unsigned char, decltype(&std::free)> owned(bytes, &std::free);
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

}  // namespace tabulon
