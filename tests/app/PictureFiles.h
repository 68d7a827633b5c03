#pragma once
// Small pictures written by the tests themselves, in the four kinds the game reads.

#include <QImage>

#include <string>

enum class PictureKind { Bmp, Gif, Jpeg, Ico };

const char* extensionOf(PictureKind kind);

// Writes image as a file of the given kind at path. GIF keeps up to 256
// colours exactly; JPEG is written at the best quality.
bool writePicture(const QImage& image, PictureKind kind, const std::string& path);

QImage filledImage(int width, int height, QRgb colour);
