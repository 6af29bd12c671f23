// Choosing an image loader or writer for a file, as the video driver does:
// first by the file's name, then by its content.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/video/IImageLoader.h"
#include "engine/video/IImageWriter.h"

namespace orv::video
{
//! Appends new references to the built-in loaders in registration order:
//! BMP, JPEG, TGA, PSD, PCX, PNG, WAL, PPM. The caller drops them.
void createDefaultImageLoaders(core::array<IImageLoader*>& loaders);

//! Appends new references to the built-in writers in registration order:
//! BMP, JPEG, TGA, PSD, PCX, PNG, PPM. The caller drops them.
void createDefaultImageWriters(core::array<IImageWriter*>& writers);

//! Decodes a read file. First pass: every loader whose name test accepts the
//! file's name gets the file from offset 0; the first image wins. Second
//! pass: every loader whose content test accepts the file (rewound to 0 for
//! the test and again for loading) gets it. Null when no loader produced an
//! image.
IImage* createImageFromFile(io::IReadFile* file, const core::array<IImageLoader*>& loaders);

//! The same with the built-in loaders.
IImage* createImageFromFile(io::IReadFile* file);

//! Writes through the first writer that accepts the file's name and succeeds;
//! false when none does.
bool writeImageToFile(IImage* image, io::IWriteFile* file, const core::array<IImageWriter*>& writers,
                      u32 param = 0);
} // namespace orv::video
