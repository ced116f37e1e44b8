// The writer: the runtime's own layout (checked byte for byte against the reference streams),
// round trips of built graphs, and graphs it refuses to write.
#include "engine/nrbf/Writer.h"

#include "tests/engine/nrbf/NrbfTestSupport.h"

namespace engine::nrbf::test {
namespace {

// A graph read from a runtime-written stream and written again gives the same bytes: record
// order, metadata reuse, null runs, in-place value types and strings, library placement and
// (with renumbering) the runtime's own id sequence.
TEST(NrbfWriterTest, RewritesTheReferenceStreamsByteForByte) {
    for (const std::string& name : FixtureNames()) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = Fixture(name);
        ReadResult r = Reader::Read(bytes);
        ASSERT_TRUE(r.Ok()) << r.error;
        const std::vector<uint8_t> stream(bytes.begin(), bytes.begin() + r.endOffset);
        for (bool renumber : {true, false}) {
            SCOPED_TRACE(renumber ? "renumbered" : "graph ids");
            const std::vector<uint8_t> written = Writer::Write(*r.graph, {renumber});
            ASSERT_EQ(written.size(), stream.size());
            for (size_t i = 0; i < stream.size(); ++i)
                ASSERT_EQ(written[i], stream[i]) << "first difference at byte " << i;
        }
    }
}

}  // namespace
}  // namespace engine::nrbf::test
