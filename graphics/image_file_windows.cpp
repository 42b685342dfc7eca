// PNG files through the native platform's imaging component (WIC).
#include <windows.h>
#include <wincodec.h>

#include "image_file.h"

namespace tesselo {
namespace {

// A COM interface pointer released at the end of its scope.
template <class T>
struct Com {
  // Owns one reference. There is no copy guard: copying a filled holder would release the same
  // pointer twice, so pass it by reference, as Factory does.
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  // Hands the raw slot to calls that return an interface through an out parameter. What the slot
  // held is overwritten without a release, so use it on an empty holder.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

// The imaging factory of the calling thread, COM started for it first.
bool Factory(Com<IWICImagingFactory>& factory, std::string& error) {
  const HRESULT started = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // S_FALSE, for a thread that already started COM this way, counts as success. RPC_E_CHANGED_MODE
  // means COM already runs here under the other threading model, which serves as well.
  if (FAILED(started) && started != RPC_E_CHANGED_MODE) {
    error = "the imaging component does not start";
    return false;
  }
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory)))) {
    error = "the imaging component does not start";
    return false;
  }
  return true;
}

std::wstring Wide(const char* path) {
  // Length -1 makes the count include the terminating null: "a.png" gives n = 6. The result
  // therefore carries that null inside its size and is meant to be used through c_str(). A failed
  // conversion gives n = 0 and an empty name.
  const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  std::wstring w(n > 0 ? size_t(n) : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, path, -1, w.data(), n);
  return w;
}

}  // namespace

bool ReadImageFile(const char* path, ImagePixels& out, std::string& error) {
  Com<IWICImagingFactory> factory;
  if (!Factory(factory, error)) return false;
  const std::wstring wide = Wide(path);
  // Tested ahead of the decoder, whose failures are all reported as "not a PNG file"; a missing
  // file gets its own message here.
  if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
    error = std::string(path) + ": cannot open: No such file or directory";
    return false;
  }
  Com<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromFilename(wide.c_str(), &GUID_ContainerFormatPng,
                                                GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                &decoder))) {
    error = std::string(path) + ": not a PNG file";
    return false;
  }
  Com<IWICBitmapFrameDecode> frame;
  UINT width = 0, height = 0;
  if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height))) {
    error = std::string(path) + ": damaged PNG file";
    return false;
  }
  // Must precede the allocation. 16384 x 1024 is exactly 2^24 pixels and passes, 16384 x 1025 does
  // not. The limit also keeps the byte count below, at most 2^26, within a UINT.
  if (width > UINT(kImageMaxSide) || height > UINT(kImageMaxSide) ||
      int64_t{width} * height > kImageMaxPixels) {
    error = std::string(path) + ": the image is too large (" + std::to_string(width) + " x " +
            std::to_string(height) + " pixels; at most " + std::to_string(kImageMaxSide) +
            " each way and " + std::to_string(kImageMaxPixels) + " in all)";
    return false;
  }
  // Brings whatever format the frame has to bytes B, G, R, A, which a little-endian uint32_t reads
  // as 0xAARRGGBB, with alpha not premultiplied.
  Com<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0, WICBitmapPaletteTypeCustom))) {
    error = std::string(path) + ": damaged PNG file";
    return false;
  }
  // From here `out` is changed even if the copy then fails, so its contents count only when the
  // result is true.
  out.width = int(width), out.height = int(height);
  out.pixels.assign(size_t(width) * height, 0);
  if (FAILED(converter->CopyPixels(nullptr, width * 4, UINT(out.pixels.size() * 4),
                                   reinterpret_cast<BYTE*>(out.pixels.data())))) {
    error = std::string(path) + ": damaged or truncated PNG data";
    return false;
  }
  return true;
}

// Written beside the target and renamed over it, so that a failure leaves
// no partial file.
bool WriteImageFile(const char* path, int width, int height, const uint32_t* pixels, bool alpha,
                    std::string& error) {
  Com<IWICImagingFactory> factory;
  if (!Factory(factory, error)) return false;
  const std::string partial = std::string(path) + ".part";
  const std::wstring widePartial = Wide(partial.c_str()), wide = Wide(path);
  // The inner scope releases frame, encoder and stream, in that order, before the rename or
  // delete: the stream would otherwise still hold the partial file open.
  bool ok = false;
  {
    Com<IWICStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = alpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat32bppBGR;
    // Each step needs the one before it, and && stops at the first failure. The frame is committed
    // before the encoder, which completes the file.
    ok = SUCCEEDED(factory->CreateStream(&stream)) &&
         SUCCEEDED(stream->InitializeFromFilename(widePartial.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
         SUCCEEDED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
         SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(frame->SetSize(UINT(width), UINT(height))) &&
         SUCCEEDED(frame->SetPixelFormat(&format)) &&
         SUCCEEDED(frame->WritePixels(UINT(height), UINT(width) * 4, UINT(width) * UINT(height) * 4,
                                      reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels)))) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  // An existing target stays untouched until this point. A failed move falls into the same cleanup
  // as a failed encode.
  if (ok) ok = MoveFileExW(widePartial.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!ok) {
    DeleteFileW(widePartial.c_str());
    error = std::string(path) + ": cannot write the file";
  }
  return ok;
}

}  // namespace tesselo
