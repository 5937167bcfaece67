// Our files against a standard PalmDOC tool, txt2pdbdoc, both ways.

#include <cstdlib>
#include <string>

#include "core/document.h"
#include "test_support.h"

namespace {

using namespace coretest;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

class PeerTool : public ::testing::Test {
protected:
    int run(const std::string& arguments) {
        return std::system((quoted(QUILLET_TXT2PDBDOC) + " " + arguments + " >/dev/null 2>&1").c_str());
    }
    TempDir dir;
};

// txt2pdbdoc cannot decode an empty last record, so lengths that are multiples of 4096
// are left out here; the layout tests cover them. The longest text is compressed on
// several threads.
TEST_F(PeerTool, DecodesOurFilesToTheExactText) {
    for (size_t length : {1, 100, 4097, 10000, 150000}) {
        SCOPED_TRACE(length);
        for (const std::string& text : {allBytesText(length), proseText(length, uint32_t(length))}) {
            pdb::Document doc;
            doc.name = "Peer check";
            doc.text = text;
            const std::string pdbPath = dir.file("ours.pdb"), txtPath = dir.file("decoded.txt");
            ASSERT_TRUE(succeeded(pdb::writeDocument(pdbPath, doc)));
            ASSERT_EQ(run("-d " + quoted(pdbPath) + " " + quoted(txtPath)), 0);
            EXPECT_TRUE(toString(readFile(txtPath)) == text) << "txt2pdbdoc decoded other bytes";
        }
    }
}

TEST_F(PeerTool, OurReaderTakesItsFilesCompressedAndNot) {
    const std::string text = allBytesText(9000) + proseText(5000, 11);
    const std::string txtPath = dir.file("in.txt");
    writeFile(txtPath, toBytes(text));
    for (const char* option : {"-b", "-b -c"}) {
        SCOPED_TRACE(option);
        const std::string pdbPath = dir.file("peer.pdb");
        ASSERT_EQ(run(std::string(option) + " 'Peer Name' " + quoted(txtPath) + " " + quoted(pdbPath)), 0);
        auto read = pdb::readDocument(pdbPath);
        ASSERT_TRUE(succeeded(read));
        EXPECT_EQ(read->document.name, "Peer Name");
        EXPECT_TRUE(read->document.text == text) << "the text differs";
    }
}

}  // namespace
