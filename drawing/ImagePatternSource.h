// An image painted through a matrix: every target pixel takes the image's
// sample at the position the inverse of (target matrix x pattern matrix)
// gives, read by an image reader (drawing/ImageReader.h). Serves as the
// image painter's source, as the painter's pattern image and as its mask.
#pragma once

#include <memory>

#include "drawing/ImageReader.h"
#include "drawing/PaintSource.h"

class CImagePatternSource : public CPaintSource
{
public:
    CImagePatternSource() = default;
    ~CImagePatternSource() override;

    // Takes the image: indexed images become BGR (BGRA for Index8A, keeping
    // its alpha); 8-bit images drawn through a downscaling matrix are first
    // resampled near the drawn size (the matrix corrected so the mapping
    // stays the same); otherwise the image is deep-copied when copy is set,
    // else shared. Settings null: the reader defaults. False when the image
    // is empty or a copy fails.
    bool Setup(const CRasterImage& image, bool copy, const CMatrix3x3* matrix, const CImageReaderSettings* settings);

    // False also when target matrix x pattern matrix cannot be inverted.
    bool Begin(const CPaintTarget& target) override;
    bool End() override;
    bool IsOpaque() const override { return m_opaque; }
    // Rows that cannot be read are written transparent.
    void RenderRow(CRowSpan& row) override;

    const CRasterImage& GetImage() const { return m_image; }
    const CMatrix3x3& GetMatrix() const { return m_matrix; }

private:
    CRasterImage m_image;
    CMatrix3x3 m_matrix{};
    CImageReaderSettings m_settings;
    std::unique_ptr<CImageReader> m_reader;
    CMatrix3x3 m_inverse{};
    int m_inverseClass = 0;
    bool m_opaque = false;
};

// Every alpha sample of the image at its maximum (true without alpha);
// formats with alpha other than Index8A, GreyA, BGRA and their 16-bit forms
// count as not opaque.
bool IsImageFullyOpaque(const CRasterImage& image);
