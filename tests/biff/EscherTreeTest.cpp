// Loading OfficeArt drawing trees from the pieces of their BIFF records:
// the drawing group with its image store, a sheet's drawing with the OBJ
// and TXO records between its pieces, the caches, and the refusals.
#include <gtest/gtest.h>

#include "XlsAdapter/biff/EscherBStoreRecords.h"
#include "XlsAdapter/biff/EscherClientObjects.h"
#include "XlsAdapter/biff/EscherOptRecord.h"
#include "XlsAdapter/biff/EscherShapeRecords.h"
#include "XlsAdapter/biff/RecordList.h"
#include "tests/biff/BiffTestUtil.h"
#include "tests/biff/EscherTestUtil.h"

namespace tabulon {
namespace {

using namespace testing;

// Anchor from column 1, row 2 to column 3, row 7, counted from zero, so cells B3 to D8; it is
// given to pictures and then compared with what the loaded anchor records hold.
const TClientAnchor kTreeAnchorB3D8{.Col1 = 1, .Dx1 = 0, .Row1 = 2, .Col2 = 3, .Row2 = 7};

// Group tree with two BSE entries, a PNG image and then a JPEG image; StoredImages returns their
// data in this order.
Bytes TwoImageGroup() {
  return DggContainer({Bse(kBlipPng, PngImage()), Bse(kBlipJpeg, JpegImage())});
}

// The BSE records' data of a loaded group.
std::vector<Bytes> StoredImages(const TEscherDrawingGroup& group) {
  // Returns an empty list when the group registered no image store, so two groups without stores
  // compare equal.
  std::vector<Bytes> images;
  const TEscherBStoreRecord* store = group.RecordCache().BStore;
  if (store == nullptr) return images;
  for (size_t i = 0; i < store->Count(); ++i) {
    // The cast to a reference throws std::bad_cast if a store child is not a BSE record, so the
    // test fails instead of reading the wrong data.
    images.push_back(dynamic_cast<const TEscherBSERecord&>(store->Child(i)).Data());
  }
  return images;
}

// Loads the tree whole once as the reference, then loads it again from every one-cut split and
// expects the same stored images each time.
TEST(EscherDrawingGroup, LoadsOneTreeWhereverItsRecordsAreCut) {
  const Bytes tree = TwoImageGroup();
  const auto whole = LoadGroup(tree);
  // Assert here because the loop below compares every cut load against this whole load's images.
  ASSERT_TRUE(whole->DggContainer()->Loaded());
  ASSERT_EQ(StoredImages(*whole).size(), 2u);
  EXPECT_NE(whole->RecordCache().Dgg, nullptr);
  // Every cut, inside headers and images, right after a header, between
  // records: as a CONTINUE record and as a second MSODRAWINGGROUP record.
  for (size_t cut = 1; cut < tree.size(); ++cut) {
    // One cut offset gives two pieces; the loop runs cut from 1 to size-1 so neither piece is
    // empty, giving (N-1) cuts times two record forms for an N-byte tree.
    const std::vector<Bytes> pieces = Cut(tree, {cut});
    for (const bool asContinue : {true, false}) {
      std::vector<std::unique_ptr<TBaseRecord>> records;
      if (asContinue) {
        // One record whose first piece is its own data and whose second piece follows it.
        records.push_back(MakeRecord(kMsoDrawingGroup, pieces));
      } else {
        records = Records({{kMsoDrawingGroup, pieces[0]}, {kMsoDrawingGroup, pieces[1]}});
      }
      std::unique_ptr<TEscherDrawingGroup> group;
      // FailureOf returns "no failure" when the lambda does not throw; ASSERT stops the case
      // before group, still null after a failed load, is dereferenced below.
      ASSERT_EQ(FailureOf([&] { group = LoadGroup(std::move(records)); }), "no failure")
          << "cut at " << cut << (asContinue ? " (CONTINUE)" : "");
      EXPECT_EQ(StoredImages(*group), StoredImages(*whole)) << "cut at " << cut;
    }
  }
}

// An N-byte tree becomes N one-byte records, and the last one also carries the extra 0x77 byte, so
// the loader must stop at the tree's end and ignore what follows.
TEST(EscherDrawingGroup, ManyPiecesAndTheBytesLeftAfterTheTree) {
  const Bytes tree = TwoImageGroup();
  // One byte a record, then trailing bytes after the tree in the last one.
  std::vector<TRecordBytes> recordBytes;
  for (uint8_t b : tree) recordBytes.push_back({kMsoDrawingGroup, {b}});
  recordBytes.back().second.push_back(0x77);
  const auto group = LoadGroup(Records(recordBytes));
  EXPECT_EQ(StoredImages(*group), StoredImages(*LoadGroup(tree)));
}

// Each case must fail with the exact message; the two length cases give a child more bytes than
// its container has left.
TEST(EscherDrawingGroup, Refusals) {
  const Bytes tree = TwoImageGroup();
  const Bytes bse = Bse(kBlipPng, PngImage());
  const struct {
    const char* Label;
    std::vector<TRecordBytes> Records;
    const char* Message;
  } cases[] = {
      {"another record before the tree is complete",
       {{kMsoDrawingGroup, Cut(tree, {20})[0]}, {0x0203, Bytes(14, 0)}},
       "Error reading Excel records. File invalid"},
      {"the stream ends before the tree is complete",
       {{kMsoDrawingGroup, Cut(tree, {20})[0]}},
       "Error reading Excel records. File invalid"},
      {"a second image store",
       {{kMsoDrawingGroup, EscherContainer(0xF000, {EscherContainer(0xF001, {bse}),
                                                   EscherContainer(0xF001, {bse})})}},
       "Error loading Escher record. Duplicated BStore"},
      {"a second drawing-group record",
       {{kMsoDrawingGroup, EscherContainer(0xF000, {EscherAtom(0xF006, Bytes(16, 0)),
                                                   EscherAtom(0xF006, Bytes(16, 0))})}},
       "Error loading Escher record. Duplicated Dgg"},
      {"a child longer than the rest of its container",
       {{kMsoDrawingGroup, Concat({TByteWriter().U16(0xF).U16(0xF000).U32(12).Take(),
                                   TByteWriter().U16(0).U16(0xF006).U32(5).Fill(4).Take()})}},
       "Zylcore: Logical Error"},
      {"a child claiming 4 GB in a small container",
       {{kMsoDrawingGroup, Concat({TByteWriter().U16(0xF).U16(0xF000).U32(16).Take(),
                                   TByteWriter().U16(0).U16(0xF007).U32(0xFFFFFFFF).Fill(8).Take()})}},
       "Zylcore: Logical Error"},
  };
  // Each case builds and loads a fresh group from its own records, so a failure in one case does
  // not carry into the next.
  for (const auto& c : cases) {
    EXPECT_EQ(FailureOf([&] { LoadGroup(Records(c.Records)); }), c.Message) << c.Label;
  }
  // The group object is loaded once with a complete tree; next makes a new complete record on each
  // call, so the reader is never short of data.
  TEscherDrawingGroup group;
  auto next = [] { return MakeRecord(kMsoDrawingGroup, {TwoImageGroup()}); };
  // A second LoadFromStream on the same group is refused, so a group loads one tree only.
  group.LoadFromStream(next(), next);
  EXPECT_EQ(FailureOf([&] { group.LoadFromStream(next(), next); }),
            "Error reading Excel records. File invalid");
}

// The claimed image is 0x80000000 bytes, but 200 records of 8224 bytes give only 1,644,800 bytes,
// so the stream ends first and the load fails with the file-invalid message.
TEST(EscherDrawingGroup, HugeLengthsAllocateOnlyWhatIsRead) {
  // A root and an image claiming 2 GB, followed by 200 records of 8 KB:
  // the image grows with the bytes read, then the stream ends.
  std::vector<TRecordBytes> recordBytes{
      {kMsoDrawingGroup, Concat({TByteWriter().U16(0xF).U16(0xF000).U32(0x80000010).Take(),
                                 TByteWriter().U16(0).U16(0xF007).U32(0x80000000).Take()})}};
  for (int i = 0; i < 200; ++i) recordBytes.push_back({kMsoDrawingGroup, Bytes(8224, 0x42)});
  EXPECT_EQ(FailureOf([&] { LoadGroup(Records(recordBytes)); }),
            "Error reading Excel records. File invalid");
}

// The BSE sits under 300 wrapping containers plus the outer root, which is deeper than the loader
// parses as containers.
TEST(EscherDrawingGroup, ContainersNestedTooDeepAreHeldUnread) {
  Bytes inner = Bse(kBlipPng, PngImage());
  for (int i = 0; i < 300; ++i) inner = EscherContainer(0xF000, {inner});
  const auto group = LoadGroup(EscherContainer(0xF000, {inner}));
  const TEscherRecord* record = group->DggContainer();
  // Descends through container records, each holding exactly one child, until it reaches a record
  // that is not loaded as a container.
  while (const auto* container = dynamic_cast<const TEscherContainerRecord*>(record)) {
    ASSERT_EQ(container->Count(), 1u);
    record = &container->Child(0);
  }
  // The walk ends one level past kMaxDepth at a record with the wrappers' id, held as loaded
  // bytes, not at the BSE beneath it.
  EXPECT_EQ(record->Depth(), TEscherContainerRecord::kMaxDepth + 1);
  EXPECT_EQ(record->Id(), 0xF000);
  EXPECT_TRUE(record->Loaded());
}

// A sheet's drawing: a picture, a note (text shape), a group holding a
// picture, and a solver container whose rules name shapes.
Bytes SheetTree() {
  // The first rule names shapes 1026, 1025 and 9999, and the second names 1028; 9999 matches no
  // shape in this tree.
  const Bytes solver = EscherContainer(
      0xF005, {EscherAtom(0xF012, TByteWriter().U32(1).U32(1026).U32(1025).U32(9999).U32(0).U32(0).Take()),
               EscherAtom(0xF014, TByteWriter().U32(2).U32(1028).Take())});
  // The four shapes get ids 1025 to 1028, and the load test expects the patriarch's own shape 1024
  // ahead of them.
  return DgContainer({PictureShape(1028, {PictureProperty(1), NameProperty(u"Logo")}, kTreeAnchorB3D8),
                      TextShape(1025, {.Col1 = 5, .Row1 = 5, .Col2 = 7, .Row2 = 9}),
                      GroupShape(1026, {.Col1 = 2, .Row1 = 10, .Col2 = 6, .Row2 = 20},
                                 {PictureShape(1027, {PictureProperty(2)}, {})})},
                     {solver});
}

// Loads a sheet tree whose pieces have OBJ and TXO records between them, then checks the caches,
// the object lookup and the links from the solver rules to shapes.
TEST(EscherDrawing, LoadsAcrossItsRecordsWithTheObjectsBetweenThem) {
  const auto group = LoadGroup(TwoImageGroup());
  // Picture (OBJ 1), note (OBJ 2 of type 25 and its TXO), group (OBJ 3),
  // grouped picture (OBJ 4).
  const std::vector<TRecordBytes> recordBytes = SheetDrawingRecords(SheetTree(), {8, 25, 0, 8});
  // The test relies on this exact split; the asserts below are only meaningful if the helper gave
  // these pieces.
  ASSERT_EQ(recordBytes.size(), 11u);
  const auto drawing = LoadSheet(group.get(), Records(recordBytes));
  const TEscherDwgCache& cache = drawing->RecordCache();
  ASSERT_TRUE(drawing->DgContainer()->Loaded());
  EXPECT_NE(cache.Dg, nullptr);
  EXPECT_NE(cache.Patriarch, nullptr);
  EXPECT_NE(cache.Solver, nullptr);
  EXPECT_EQ(cache.Anchor.Count(), 4u);
  EXPECT_EQ(cache.Obj.Count(), 4u);
  EXPECT_EQ(cache.MaxObjId, 4);
  EXPECT_EQ(drawing->DrawingCount(), 2);
  // Shapes sorted by id, the patriarch's own shape first.
  std::vector<uint32_t> ids;
  // Although the picture 1028 is built first, the shape cache lists ids in ascending order.
  for (const TEscherSPRecord* shape : cache.Shape) ids.push_back(shape->ShapeId());
  EXPECT_EQ(ids, (std::vector<uint32_t>{1024, 1025, 1026, 1027, 1028}));
  // Objects by id: the note's client data is the second one loaded.
  ASSERT_NE(drawing->FindObjId(2), nullptr);
  // Object 2 is the note, the second client data loaded, so it is Obj[1] in the cache.
  EXPECT_EQ(drawing->FindObjId(2), cache.Obj[1]);
  EXPECT_EQ(drawing->FindObjId(2)->ObjId(), 2);
  // Id 5 is past MaxObjId 4, so the lookup finds nothing.
  EXPECT_EQ(drawing->FindObjId(5), nullptr);
  // The solver's rules point at the shapes they name.
  const auto& connector = dynamic_cast<const TEscherRuleRecord&>(cache.Solver->Child(0));
  ASSERT_EQ(connector.Shapes().size(), 3u);
  EXPECT_EQ(connector.Shapes()[0], cache.Shape.Find(1026));
  EXPECT_EQ(connector.Shapes()[1], cache.Shape.Find(1025));
  // Shape 9999 matches nothing, and its entry stays as null in its place, so the list still has
  // three entries in the order the rule names them.
  EXPECT_EQ(connector.Shapes()[2], nullptr);
  const auto& arc = dynamic_cast<const TEscherRuleRecord&>(cache.Solver->Child(1));
  EXPECT_EQ(arc.Shapes(), std::vector<const TEscherSPRecord*>{cache.Shape.Find(1028)});
}

// Checks that a shape container links to its own shape, property and anchor records once the tree
// is loaded.
TEST(EscherDrawing, ShapeRecordsPointTheirContainerAtThem) {
  const auto group = LoadGroup(TwoImageGroup());
  const auto drawing = LoadSheet(group.get(), DgContainer({PictureShape(1025, {PictureProperty(1)}, kTreeAnchorB3D8)}));
  const auto& patriarch = *drawing->RecordCache().Patriarch;
  // Child 0 of the patriarch is taken by the patriarch's own shape, so the one added picture is
  // child 1.
  const auto& shape = dynamic_cast<const TEscherSpContainerRecord&>(patriarch.Child(1));
  EXPECT_EQ(shape.SP(), drawing->RecordCache().Shape.Find(1025));
  // The picture is the tree's only shape with a picture property, and its property record is the
  // first entry in the Blip cache.
  EXPECT_EQ(shape.Opt(), drawing->RecordCache().Blip[0]);
  EXPECT_EQ(shape.ClientAnchor(), drawing->RecordCache().Anchor[0]);
  EXPECT_EQ(shape.ClientAnchor()->Anchor(), kTreeAnchorB3D8);
}

// A workbook stream: globals with the drawing group, then a worksheet
// holding `sheet` (records given as (id, data); CONTINUE records as id
// 0x003C).
Bytes WorkbookWithDrawing(const Bytes& group, const std::vector<TRecordBytes>& sheet) {
  // Globals hold one BoundSheet and the drawing-group record, followed by a worksheet holding the
  // given records in order.
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Sheet1").Record(kMsoDrawingGroup, group).Eof();
  s.Bof(kBofWorksheet);
  for (const auto& [id, data] : sheet) s.Record(id, data);
  return s.Eof().Data();
}

// Opens the bytes as a file and returns the drawings of every sheet in that stream.
TStreamDrawings LoadWorkbookDrawings(const Bytes& stream) {
  TOpenedStream opened(stream);
  return LoadStreamDrawings(opened.File());
}

TEST(EscherDrawing, GoesOnWithTheDataThatAnObjectsRecordsCarry) {
  // The piece after a chart's OBJ record is the CONTINUE record of the
  // chart's EOF; after a picture's OBJ a CONTINUE record of the OBJ; after
  // a text box's TXO a CONTINUE record after its text and runs. The last
  // picture's IMDATA record goes with its OBJ.
  const Bytes tree = DgContainer({PictureShape(1025, {}, {}),
                                  PictureShape(1026, {PictureProperty(1)}, kTreeAnchorB3D8),
                                  TextShape(1027, {.Row1 = 4}),
                                  PictureShape(1028, {PictureProperty(2)}, {})});
  // Four client data records plus the note's text box give five ends; cutting at the first four
  // leaves the last picture's client data inside pieces[4].
  const auto ends = ClientRecordEnds(tree);
  ASSERT_EQ(ends.size(), 5u);
  const std::vector<Bytes> pieces = Cut(tree, {ends[0].Offset, ends[1].Offset, ends[2].Offset,
                                               ends[3].Offset});
  // The TXO header matches the record's later data: 5 characters, "Note" and é, then 16 bytes of
  // runs in the next CONTINUE record.
  const Bytes txo = TByteWriter().U16(0x0212).U16(0).Fill(6).U16(5).U16(16).U32(0).Take();
  const std::vector<TRecordBytes> sheet = {
      {kMsoDrawing, pieces[0]},
      {0x005D, ObjData(5, 1)},
      {0x0809, TByteWriter().U16(0x0600).U16(kBofChart).Fill(12).Take()},
      {0x1033, {}}, {0x1034, {}}, {0x000A, {}}, {0x003C, pieces[1]},
      {0x005D, ObjData(8, 2)},
      {0x003C, pieces[2]},
      {0x005D, ObjData(25, 3)},
      {kMsoDrawing, pieces[3]},
      {0x01B6, txo},
      {0x003C, TByteWriter().U8(0).Raw({'N', 'o', 't', 'e', 0xE9}).Take()},
      {0x003C, Bytes(16, 0)},
      {0x003C, pieces[4]},
      {0x005D, ObjData(8, 4)},
      {0x007F, TByteWriter().U16(9).U16(1).U32(0).Take()},
  };
  // The drawing resumes three ways: after the chart substream's EOF, after the picture's OBJ, and
  // after the TXO's runs.
  const TStreamDrawings drawings =
      LoadWorkbookDrawings(WorkbookWithDrawing(TwoImageGroup(), sheet));
  ASSERT_EQ(drawings.Sheets.size(), 1u);
  const TEscherDrawing& drawing = *drawings.Sheets[0];
  EXPECT_TRUE(drawing.DgContainer()->Loaded());
  EXPECT_EQ(drawing.DrawingCount(), 2);
  EXPECT_EQ(drawing.RecordCache().MaxObjId, 4);
  EXPECT_EQ(drawing.GetAnchor(0), kTreeAnchorB3D8);
  // Object 1 is type 5, and the chart it loads holds the two records between the chart's BOF and
  // EOF.
  const auto* chart = dynamic_cast<const TMsObj*>(drawing.FindObjId(1)->ClientData());
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(chart->Chart(), nullptr);
  EXPECT_EQ(chart->Chart()->ChartRecords().Count(), 2u);
  // Picture 2's OBJ is followed by the next drawing piece, so it has no image data; picture 4's
  // OBJ is followed by the IMDATA record.
  EXPECT_EQ(dynamic_cast<const TMsObj*>(drawing.FindObjId(2)->ClientData())->ImData(), nullptr);
  EXPECT_NE(dynamic_cast<const TMsObj*>(drawing.FindObjId(4)->ClientData())->ImData(), nullptr);
  // The note's text box holds the TXO with its text; the picture has none.
  ASSERT_NE(drawing.FindTextBox(3), nullptr);
  const auto* text = dynamic_cast<const TTXO*>(drawing.FindTextBox(3)->ClientData());
  ASSERT_NE(text, nullptr);
  // Object 2 is a picture, not a text box, and 9 is not an object id, so both lookups return null.
  EXPECT_EQ(drawing.FindTextBox(2), nullptr);
  EXPECT_EQ(drawing.FindTextBox(9), nullptr);
  // The one-byte character 0xE9 read from the CONTINUE record comes out as é.
  EXPECT_EQ(text->Text(), u"Note\u00e9");
}

// A TTXO reads its text and runs from a TXO record and its CONTINUE records, and keeps what comes
// after the runs as RemainingData.
TEST(EscherDrawing, TextObjectsReadTheirTextAcrossRecords) {
  // 16-bit characters after one-byte ones, in two CONTINUE records, then
  // runs over two records, then the drawing's next piece.
  const Bytes txo = TByteWriter().U16(0x0212).U16(0).Fill(6).U16(6).U16(24).U32(0).Take();
  // The header declares 6 characters and 24 bytes of runs; "ab" arrives as one-byte characters and
  // four more as 16-bit ones, then 16 + 8 run bytes, then {1,2,3}.
  auto record = MakeRecord(0x01B6, {txo, TByteWriter().U8(0).Raw({'a', 'b'}).Take(),
                                    TByteWriter().U8(1).Chars16(u"\u0416de\u00e9").Take(),
                                    Bytes(16, 0), Bytes(8, 0), Bytes{1, 2, 3}});
  TTXO object(TakeAs<TTXORecord>(record));
  EXPECT_EQ(object.Text(), u"ab\u0416de\u00e9");
  ASSERT_NE(object.RemainingData(), nullptr);
  EXPECT_EQ(object.RemainingData()->Data(), (Bytes{1, 2, 3}));
  // Zero characters and zero run bytes, so the whole next piece {4,5} is left over as remaining
  // data.
  auto empty = MakeRecord(0x01B6, {TByteWriter().U16(0x0212).U16(0).Fill(6).U16(0).U16(0).U32(0).Take(),
                                   Bytes{4, 5}});
  TTXO noText(TakeAs<TTXORecord>(empty));
  EXPECT_EQ(noText.Text(), u"");
  EXPECT_EQ(noText.RemainingData()->Data(), (Bytes{4, 5}));
  // Two of the six declared characters arrive before the record ends, so the constructor fails.
  auto cut = MakeRecord(0x01B6, {txo, TByteWriter().U8(0).Raw({'a', 'b'}).Take()});
  EXPECT_EQ(FailureOf([&] { TTXO(TakeAs<TTXORecord>(cut)); }), "Error reading record");
}

// An OBJ of type 5 followed by a NUMBER record instead of a chart substream is refused.
TEST(EscherDrawing, AChartObjectMustBeFollowedByItsSubstream) {
  const Bytes tree = DgContainer({PictureShape(1025, {}, {})});
  const std::vector<TRecordBytes> sheet = {{kMsoDrawing, tree}, {0x005D, ObjData(5, 1)},
                                          {0x0203, Bytes(14, 0)}};
  EXPECT_EQ(FailureOf([&] { LoadWorkbookDrawings(WorkbookWithDrawing(TwoImageGroup(), sheet)); }),
            "Error reading Excel records. File invalid");
}

TEST(EscherDrawing, Refusals) {
  const auto group = LoadGroup(TwoImageGroup());
  const Bytes tree = DgContainer({PictureShape(1025, {PictureProperty(1)}, kTreeAnchorB3D8),
                                  TextShape(1026, {})});
  // Three ends split the tree into four pieces; the refusal cases below use only some of them.
  const auto ends = ClientRecordEnds(tree);  // picture data, note data, note text box
  ASSERT_EQ(ends.size(), 3u);
  const std::vector<Bytes> pieces = Cut(tree, {ends[0].Offset, ends[1].Offset, ends[2].Offset});
  const Bytes obj = ObjData(8, 1);
  // A property atom of 6 zero bytes whose header declares more property data than it holds.
  const Bytes longOpt = DgContainer({EscherContainer(0xF004, {Sp(1025), EscherAtom(0xF00B, Bytes(6, 0), 2)})});
  const struct {
    const char* Label;
    std::vector<TRecordBytes> Records;
    const char* Message;
  } cases[] = {
      {"a record other than MSODRAWING where the drawing goes on",
       {{kMsoDrawing, Cut(tree, {30})[0]}, {0x0203, Bytes(14, 0)}},
       "Error reading Excel records. File invalid"},
      {"data left in the MSODRAWING record before the OBJ record",
       {{kMsoDrawing, Concat({pieces[0], Bytes(4, 0)})}, {0x005D, obj}},
       "Error reading Excel records. File invalid"},
      {"a TXO record after client data",
       {{kMsoDrawing, pieces[0]}, {0x01B6, TxoData()}},
       "The file has an usupported drawing record"},
      {"a NUMBER record after client data",
       {{kMsoDrawing, pieces[0]}, {0x0203, Bytes(14, 0)}},
       "The file has an usupported drawing record"},
      {"an OBJ record after a client text box",
       {{kMsoDrawing, pieces[0]}, {0x005D, obj}, {kMsoDrawing, pieces[1]}, {0x005D, ObjData(25, 2)},
        {kMsoDrawing, pieces[2]}, {0x005D, ObjData(25, 3)}},
       "The file has an usupported drawing record"},
      {"a second drawing record",
       {{kMsoDrawing, EscherContainer(0xF002, {EscherAtom(0xF008, Bytes(8, 0)), EscherAtom(0xF008, Bytes(8, 0))})}},
       "Error loading Escher record. Duplicated Dg"},
      {"a second solver container",
       {{kMsoDrawing, EscherContainer(0xF002, {EscherContainer(0xF005, {}), EscherContainer(0xF005, {})})}},
       "Error loading Escher record. Duplicated Solver container"},
      {"shape properties longer than their record",
       {{kMsoDrawing, longOpt}},
       "Error loading Escher record"},
      {"a child longer than the rest of its container",
       {{kMsoDrawing, EscherContainer(0xF002, {EscherContainer(0xF003, {Bytes{0, 0, 0x0A, 0xF0, 9, 0, 0, 0}})})}},
       "Zylcore: Logical Error"},
  };
  // Each case loads a fresh drawing with the group's image store and must fail with the expected
  // message.
  for (const auto& c : cases) {
    EXPECT_EQ(FailureOf([&] { LoadSheet(group.get(), Records(c.Records)); }), c.Message) << c.Label;
  }
  TEscherDrawing drawing(&group->RecordCache());
  TRecordQueue queue(Records(SheetDrawingRecords(tree, {8, 25})));
  // The first load is complete; a second load of the same drawing object is refused below.
  drawing.LoadFromStream(queue.NextRecord(), queue);
  TRecordQueue again(Records(SheetDrawingRecords(tree, {8, 25})));
  EXPECT_EQ(FailureOf([&] { drawing.LoadFromStream(again.NextRecord(), again); }),
            "Error reading Excel records. File invalid");
}

TEST(EscherDrawing, ImageStoreAndGroupRecordsInASheetAreHeldNotRegistered) {
  // The workbook's group never points into one sheet's tree.
  const auto group = LoadGroup(DggContainer({}));
  const Bytes tree = DgContainer({PictureShape(1025, {PictureProperty(1)}, {})},
                                 {EscherContainer(0xF001, {Bse(kBlipPng, PngImage())}),
                                  EscherAtom(0xF006, Bytes(16, 0))});
  const auto drawing = LoadSheet(group.get(), tree);
  EXPECT_EQ(group->RecordCache().BStore, nullptr);
  // The sheet's image store and group record are held inside the tree, but they are registered
  // neither in the group nor in the sheet's drawing count.
  EXPECT_EQ(drawing->DrawingCount(), 0);
}

TEST(EscherDrawingGroup, ClientRecordsInTheGroupWaitForNoObject) {
  // A text shape inside the group tree has a client text box, yet the load finishes without OBJ or
  // TXO records and keeps both root children.
  const auto group = LoadGroup(EscherContainer(0xF000, {DgContainer({TextShape(1025, {})}),
                                                       Bse(kBlipPng, PngImage())}));
  EXPECT_TRUE(group->DggContainer()->Loaded());
  EXPECT_EQ(group->DggContainer()->Count(), 2u);
}

}  // namespace
}  // namespace tabulon
