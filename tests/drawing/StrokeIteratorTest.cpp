/*
 * Feeds short hand-written paths through the stroke iterator and the pipeline around it, and
 * judges the result mostly by the kinds and number of records that come out. A pen with a
 * different cap on each end entry lets a piece's record count tell which caps were used, so piece
 * and subpath counting can be checked without comparing coordinates. Other tests cover vertex
 * clean-up, reference ownership and the thin-line route that skips the pen.
 */
#include "drawing/StrokeIterator.h"
#include "drawing/Path.h"
#include "drawing/PathBuffer.h"

#include "drawing/PathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pathtest;

namespace
{

struct CIteratorDeleter
{
    void operator()(IPathIterator* it) const { ReleaseIterator(it); }
};
using CIteratorPtr = std::unique_ptr<IPathIterator, CIteratorDeleter>;

int RefCount(IPathIterator* it)
{
    // Release returns the references left, so the pair reads the count and leaves it as it was.
    it->AddRef();
    return it->Release();
}

// Line-end kinds whose record counts tell them apart on a straight piece:
// butt 2, square 4, arrow 5, star 9 records. A piece's records are
// start cap + end cap + close, so each pair of entries has its own total.
CStrokePen TaggedPen(double width = 2)
{
    // The digits in CapEntries number the entries in the order set here: 0 and 1 are the subpath
    // start and end, 2 and 3 the dash start and end.
    CStrokePen pen;
    pen.width = width;
    pen.SetEndKind(keEndSubpathStart, 0);
    pen.SetEndKind(keEndSubpathEnd, 3);
    pen.SetEndKind(keEndDashStart, 1);
    pen.SetEndKind(keEndDashEnd, 11);
    return pen;
}

// "ab" per piece: the start and end entries used, decoded from the counts.
std::string CapEntries(const std::vector<CPathRecord>& out)
{
    std::string s;
    size_t i = 0;
    while (i < out.size())
    {
        size_t j = i + 1;
        while (j < out.size() && out[j].kind != kePathMove)
            ++j;
        // A closed piece has two contours and no caps.
        if (j < out.size() && out[j - 1].kind != kePathClose)
        {
            // The first contour of a closed piece ends without a close record, so the move after
            // it belongs to the same piece. Run on to the close that ends the second contour.
            while (j < out.size() && out[j].kind != kePathClose)
                ++j;
            s += "()";
            i = j + 1;
            continue;
        }
        // Start cap, end cap and one close: 2 + 5 + 1 = 8, 2 + 9 + 1 = 12, 4 + 5 + 1 = 10 and 4 +
        // 9 + 1 = 14.
        switch (j - i)
        {
        case 8: s += "01"; break;
        case 12: s += "03"; break;
        case 10: s += "21"; break;
        case 14: s += "23"; break;
        default: s += "??"; break;
        }
        i = j;
    }
    return s;
}

TEST(StrokeIterator, CapEntriesFollowPiecesAndSubpaths)
{
    const CStrokePen pen = TaggedPen();
    struct CCase
    {
        const char* name;
        std::vector<CPathRecord> records;
        std::vector<int> closed;
        bool dashed;
        const char* caps;
    };
    // Dashes of 4 with gaps of 2 cut the line of 20 into 0-4, 6-10, 12-16 and 18-20: the first
    // piece takes the subpath start, the last the subpath end, and the other ends are dash
    // entries. The rectangle, 36 around, gives six dashes with dash entries at both ends, since a
    // closed subpath has no ends of its own.
    const std::vector<CCase> cases = {
        {"open line", {Record(kePathMove, {0, 0}), Record(kePathLine, {20, 0})}, {}, false, "01"},
        {"dashed open line", {Record(kePathMove, {0, 0}), Record(kePathLine, {20, 0})}, {}, true, "03232321"},
        {"dashed closed rectangle",
         {Record(kePathMove, {0, 0}), Record(kePathLine, {12, 0}), Record(kePathLine, {12, 6}),
          Record(kePathLine, {0, 6}), Record(kePathClose, {0, 0})},
         {0},
         true,
         "232323232323"},  // every dash lies on one side
        {"closed triangle",
         {Record(kePathMove, {0, 0}), Record(kePathLine, {10, 0}), Record(kePathLine, {5, 8}),
          Record(kePathClose, {0, 0})},
         {0},
         false,
         "()"},
        {"closed two-point subpath",
         {Record(kePathMove, {0, 0}), Record(kePathLine, {10, 0}), Record(kePathClose, {0, 0})},
         {0},
         false,
         "23"},
        {"two subpaths",
         {Record(kePathMove, {0, 0}, 0), Record(kePathLine, {20, 0}, 0), Record(kePathMove, {0, 5}, 1),
          Record(kePathLine, {20, 5}, 1)},
         {},
         true,
         "0323232103232321"},
    };
    const double dashes[] = {4, 2};
    for (const CCase& c : cases)
    {
        CStrokePen p = pen;
        if (c.dashed)
            p.SetDash(dashes, 2, 0);
        auto* source = new CListIterator(c.records, 2);
        source->closedSubpaths = c.closed;
        source->subpathCount = 0;  // wrong on purpose: counters follow the records
        // The final true hands the source's reference to the pipeline, so the test does not
        // release it.
        CIteratorPtr it(BuildStrokePipeline(source, 0, &p, nullptr, 0.05, 8, true));
        ASSERT_TRUE(it) << c.name;
        EXPECT_TRUE(it->IsFlat());
        const std::vector<CPathRecord> out = Collect(it.get());
        EXPECT_EQ(CapEntries(out), c.caps) << c.name << " " << Kinds(out);
        // A second pass must give the same caps, so the piece counters have to start again with
        // it.
        EXPECT_EQ(CapEntries(Collect(it.get())), c.caps) << c.name << " again";
    }
}

TEST(StrokeIterator, CountsPiecesPerRecordIndex)
{
    // The source claims one subpath but its records use index 4: the
    // counters follow the records, so the last piece takes the subpath end.
    auto* source = new CListIterator({Record(kePathMove, {0, 0}, 4), Record(kePathLine, {8, 0}, 4)});
    source->subpathCount = 1;
    CStrokePen pen = TaggedPen();
    const double dashes[] = {3, 2};
    pen.SetDash(dashes, 2, 0);
    CIteratorPtr it(BuildStrokePipeline(source, 0, &pen, nullptr, 0.05, 8, true));
    ASSERT_TRUE(it);
    auto* stroke = static_cast<CStrokeIterator*>(it.get());
    // Totals are indexed by the records' subpath index, so index 4 needs five entries. The line of
    // 8 holds two dashes, 0-3 and 5-8.
    ASSERT_EQ(stroke->PieceTotals().size(), 5u);
    EXPECT_EQ(stroke->PieceTotals()[4], 2);
    // At level 8 the pen is narrowed by a tiny factor; at level 1, below, the width stays 2.
    EXPECT_EQ(stroke->Pen().width, 2 * 0.999999);
    EXPECT_EQ(CapEntries(Collect(it.get())), "0321");

    // An empty source: no counters, nothing drawn.
    auto* empty = new CListIterator({});
    CIteratorPtr none(CreateStrokeIterator(empty, &pen, nullptr, 1, true));
    ASSERT_TRUE(none);
    EXPECT_TRUE(static_cast<CStrokeIterator*>(none.get())->PieceTotals().empty());
    EXPECT_TRUE(Collect(none.get()).empty());
    EXPECT_EQ(static_cast<CStrokeIterator*>(none.get())->Pen().width, 2);  // level 1: at least 1
}

TEST(StrokeIterator, VerticesAreTidiedAndCurvesRefused)
{
    CStrokePen pen;
    pen.width = 2;
    // Duplicates and straight runs collapse: one straight piece, no joins.
    CListIterator straight({Record(kePathMove, {0, 0}), Record(kePathLine, {0, 0}), Record(kePathLine, {5, 0}),
                            Record(kePathLine, {5, 0}), Record(kePathLine, {10, 0})});
    // With false the iterator adds its own reference. It is declared after the source on the
    // stack, so it lets go before the source is destroyed.
    CIteratorPtr it(CreateStrokeIterator(&straight, &pen, nullptr, 8, false));
    // Two points at each end, the first of them a move, and a close; a join left in would add
    // records.
    EXPECT_EQ(Kinds(Collect(it.get())), "mlllz");
    // A move after a single point drops it; NaN-free degenerate input is quiet.
    CListIterator lone({Record(kePathMove, {0, 0}), Record(kePathMove, {3, 3}), Record(kePathLine, {3, 3}),
                        Record(kePathClose, {0, 0})});
    // Only (3, 3) is left as a vertex: the line repeats it, and the point in the close record does
    // not count.
    CIteratorPtr quiet(CreateStrokeIterator(&lone, &pen, nullptr, 8, false));
    EXPECT_TRUE(Collect(quiet.get()).empty());
    // Curves must have been flattened first.
    auto* curved = new CListIterator(
        {Record(kePathMove, {0, 0}), Record(kePathLine, {5, 0}), Record(kePathQuadratic, {9, 9}, 0, {9, 0})});
    CIteratorPtr refused(CreateStrokeIterator(curved, &pen, nullptr, 8, false));
    const CPathRecord* records = nullptr;
    int count = 0;
    EXPECT_FALSE(refused->Next(&records, &count) && refused->Next(&records, &count) &&
                 refused->Next(&records, &count) && refused->Next(&records, &count));
    // One reference is the test's own, the other belongs to the iterator.
    EXPECT_EQ(RefCount(curved), 2);
    ReleaseIterator(curved);
}

TEST(BuildStrokePipeline, ThinLinesSkipThePen)
{
    CPath* path = CreateRectPath(0, 0, 10, 10);
    IPathIterator* source = CreatePathIterator(path);
    CStrokePen pen;
    // Types 2 and 3 hand on the path itself: one contour of a move, four lines and a close.
    for (int type : {2, 3})
    {
        CIteratorPtr it(BuildStrokePipeline(source, type, &pen, nullptr, 0.05, 1, false));
        ASSERT_TRUE(it);
        EXPECT_EQ(Kinds(Collect(it.get())), "mllllz");
    }
    CIteratorPtr outline(BuildStrokePipeline(source, 0, &pen, nullptr, 0.05, 1, false));
    const std::string kinds = Kinds(Collect(outline.get()));
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'm'), 2);  // a closed outline
    EXPECT_EQ(BuildStrokePipeline(nullptr, 0, &pen, nullptr, 0.05, 1, false), nullptr);
    // The outline holds a reference to the source, so it has to go before the count can be 1.
    outline.reset();
    EXPECT_EQ(RefCount(source), 1);
    ReleaseIterator(source);
    ReleasePath(path);
}

TEST(CanUseThinLine, EveryConditionCounts)
{
    CRenderQuality quality;
    quality.SetAntialias(1);
    CMatrix3x3 shift;
    MatrixSetIdentity(&shift);
    MatrixTranslate(&shift, 5, 7);
    CMatrix3x3 scale;
    MatrixSetIdentity(&scale);
    MatrixScale(&scale, 2, 2);
    const double dash[] = {1, 1};
    struct CCase
    {
        const char* name;
        // A plain function pointer, so the edits below must be lambdas that capture nothing.
        void (*edit)(CStrokePen&, CRenderQuality&);
        const CMatrix3x3* matrix;
        bool expected;
    };
    // The cases start from a setup that allows the thin line. Scaling by 2 rules it out while the
    // pen width follows the matrix, but not after SetWidth(1, 1).
    const CCase cases[] = {
        {"defaults", [](CStrokePen&, CRenderQuality&) {}, nullptr, true},
        {"translation", [](CStrokePen&, CRenderQuality&) {}, &shift, true},
        {"scale", [](CStrokePen&, CRenderQuality&) {}, &scale, false},
        {"scale, device width", [](CStrokePen& p, CRenderQuality&) { p.SetWidth(1, 1); }, &scale, true},
        {"width 1.000001", [](CStrokePen& p, CRenderQuality&) { p.width = 1.000001; }, nullptr, false},
        {"round ends", [](CStrokePen& p, CRenderQuality&) { p.SetEndKind(keEndAll, 2); }, nullptr, true},
        {"arrow end", [](CStrokePen& p, CRenderQuality&) { p.SetEndKind(keEndDashEnd, 3); }, nullptr, false},
        {"option off", [](CStrokePen&, CRenderQuality& q) { q.option = 0; }, nullptr, false},
        {"antialiased", [](CStrokePen&, CRenderQuality& q) { q.SetAntialias(8); }, nullptr, false},
    };
    for (const CCase& c : cases)
    {
        CStrokePen pen;
        CRenderQuality q = quality;
        c.edit(pen, q);
        EXPECT_EQ(CanUseThinLine(&pen, &q, c.matrix), c.expected) << c.name;
    }
    CStrokePen dashed;
    dashed.SetDash(dash, 2, 0);
    EXPECT_FALSE(CanUseThinLine(&dashed, &quality, nullptr));
}

}  // namespace
