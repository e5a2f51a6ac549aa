// The module's small pictures: "PNG" resources decoded by the imaging kit
// into raster images with alpha.
#pragma once

class CKitImage;
class CRasterImage;

// Fills dest from a decoded kit picture, frees the kit's data and returns 0.
// Without alpha the picture comes through its packed DIB and keeps its
// orientation (Index8 with the palette, Grey, or BGR). With alpha a 24-bit
// colour part gives BGRA and an 8-bit one GreyA, and image row i receives the
// kit's stored row i for colour and alpha alike: the image's row 0 is the
// picture's last line. Errors of the image operations (an empty kit image
// among them) are thrown as CJException; dest is then unchanged.
int CxImageToImage(CKitImage& kitImage, CRasterImage& dest);

#if defined(_WIN32)
// Decodes "PNG" resource `id` (1 .. 65535) of the framework's current
// resource module into dest and returns 0. 201 (dest unchanged) when the
// module has no such resource or the kit cannot decode it. Errors of the
// image operations are thrown as CJException.
int LoadPngResource(int id, CRasterImage& dest);
#endif
