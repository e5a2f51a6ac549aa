// The antialias resolve: supersampled spans of a span iterator become pixel
// coverage (0..255) for a span sink.
//
// Without supersampling every span is painted at 255. With factor n the
// n x n sub-samples of a pixel are weighted by the filter: box (counts),
// the fixed cone table (factor 4 only; each sub-sample also feeds the right
// and lower neighbours), or the cone or Gaussian kernel of the kernel cache
// (within the pixel). Pixel positions are sub-pixel positions over n.
#pragma once

#include "core/SpanSink.h"

class CRasterizer;
class CSpanIterator;

// The source's spans through the resolve of the filter (factor 1: none);
// nothing for a null source or sink.
void RenderMaskResolved(CRasterizer* source, ISpanSink* sink, int filter);

void ResolveUnsampled(CSpanIterator* it, ISpanSink* sink);
void ResolveBox(CSpanIterator* it, ISpanSink* sink);
void ResolveFixedCone(CSpanIterator* it, ISpanSink* sink);
void ResolveKernel(CSpanIterator* it, ISpanSink* sink, int kind);
void ResolveCone(CSpanIterator* it, ISpanSink* sink);
void ResolveGaussian(CSpanIterator* it, ISpanSink* sink);
