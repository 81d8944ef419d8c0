// The version resource of the Windows build, read back from its transpose.exe as Windows reads
// it: the resource directory of the executable leads to the version block, whose fixed part
// and string table must carry the project's version.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ReadProgramFile() {
  std::ifstream file(TRANSPOSE_PROGRAM, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Little-endian fields; a field beyond the end of the file fails the test and reads as 0.
uint32_t Field(const Bytes& bytes, size_t offset, size_t size) {
  if (offset + size > bytes.size()) {
    ADD_FAILURE() << "a field at " << offset << " lies beyond the end of the file";
    return 0;
  }
  uint32_t value = 0;
  for (size_t i = size; i > 0; --i)
    value = value << 8 | bytes[offset + i - 1];
  return value;
}
uint32_t Word(const Bytes& bytes, size_t offset) {
  return Field(bytes, offset, 2);
}
uint32_t DoubleWord(const Bytes& bytes, size_t offset) {
  return Field(bytes, offset, 4);
}

constexpr uint32_t kResourceTypeVersion = 16;
constexpr uint32_t kResourceSubdirectory = 0x80000000;

// The resource section: where its data starts in the file and its address in memory, to which
// the offsets of its data entries are relative.
struct ResourceSection {
  size_t file_offset = 0;
  uint32_t address = 0;
};

ResourceSection FindResourceSection(const Bytes& bytes) {
  size_t header = DoubleWord(bytes, 0x3C);
  EXPECT_EQ(DoubleWord(bytes, header), 0x4550u) << "no PE signature";
  size_t sections = Word(bytes, header + 6);
  size_t section_table = header + 24 + Word(bytes, header + 20);
  for (size_t i = 0; i < sections; ++i) {
    size_t entry = section_table + 40 * i;
    if (entry + 8 <= bytes.size() && std::string(bytes.data() + entry, bytes.data() + entry + 8) ==
                                         std::string(".rsrc\0\0\0", 8)) {
      return {DoubleWord(bytes, entry + 20), DoubleWord(bytes, entry + 12)};
    }
  }
  ADD_FAILURE() << "no resource section";
  return {};
}

// The offset, within the resource section, that the directory at `directory` gives for the
// resource `id`, or for its first one when `id` is 0.
uint32_t DirectoryEntry(const Bytes& bytes, const ResourceSection& section, uint32_t directory,
                        uint32_t id) {
  size_t start = section.file_offset + directory;
  size_t entries = Word(bytes, start + 12) + Word(bytes, start + 14);
  for (size_t i = 0; i < entries; ++i) {
    size_t entry = start + 16 + 8 * i;
    if (id == 0 || DoubleWord(bytes, entry) == id)
      return DoubleWord(bytes, entry + 4);
  }
  ADD_FAILURE() << "no resource " << id << " in the directory at " << directory;
  return 0;
}

// The version resource's bytes: the directory of the resource types leads to the directory of
// the version resources, whose first one leads to the directory of its languages, whose first
// entry gives the data.
Bytes FindVersionResource(const Bytes& bytes) {
  ResourceSection section = FindResourceSection(bytes);
  if (section.file_offset == 0) return {};
  uint32_t offset = 0;
  for (uint32_t id : {kResourceTypeVersion, 0u}) {
    offset = DirectoryEntry(bytes, section, offset, id);
    if (!(offset & kResourceSubdirectory)) {
      ADD_FAILURE() << "the version resource's directories end early";
      return {};
    }
    offset &= ~kResourceSubdirectory;
  }
  offset = DirectoryEntry(bytes, section, offset, 0);
  size_t data = section.file_offset + offset;
  size_t start = section.file_offset + DoubleWord(bytes, data) - section.address;
  size_t size = DoubleWord(bytes, data + 4);
  if (start + size > bytes.size()) {
    ADD_FAILURE() << "the version resource lies beyond the end of the file";
    return {};
  }
  return Bytes(bytes.data() + start, bytes.data() + start + size);
}

size_t AlignedToDoubleWord(size_t offset) {
  return (offset + 3) & ~size_t{3};
}

// One block of the version resource: its length, the length of its value (in bytes for binary
// values, in characters for text), whether the value is text, and a key in UTF-16, followed by
// the value and the child blocks, each started on a 4-byte boundary.
struct Block {
  size_t end = 0;
  std::string key;
  size_t value = 0;
  size_t value_length = 0;
  size_t children = 0;
};

// UTF-16 text that stops at a zero character; each character must be ASCII.
std::string Utf16Text(const Bytes& bytes, size_t& offset) {
  std::string text;
  for (uint32_t c = Word(bytes, offset); c != 0 && offset < bytes.size(); c = Word(bytes, offset)) {
    EXPECT_LT(c, 0x80u) << "not ASCII";
    text += static_cast<char>(c);
    offset += 2;
  }
  offset += 2;
  return text;
}

Block ReadBlock(const Bytes& bytes, size_t offset) {
  Block block;
  block.end = offset + Word(bytes, offset);
  bool text = Word(bytes, offset + 4) == 1;
  size_t key = offset + 6;
  block.key = Utf16Text(bytes, key);
  block.value = AlignedToDoubleWord(key);
  block.value_length = Word(bytes, offset + 2) * (text ? 2 : 1);
  block.children = AlignedToDoubleWord(block.value + block.value_length);
  return block;
}

std::vector<Block> Children(const Bytes& bytes, const Block& parent) {
  std::vector<Block> children;
  for (size_t offset = parent.children; offset < parent.end && offset < bytes.size();) {
    Block child = ReadBlock(bytes, offset);
    if (child.end <= offset)
      break;  // a block of length 0 would never end
    children.push_back(child);
    offset = AlignedToDoubleWord(child.end);
  }
  return children;
}

// What the version resource says: the four parts of the file and product versions in its fixed
// part, and the strings of its string tables.
struct VersionInfo {
  std::string file_version;
  std::string product_version;
  std::map<std::string, std::string> strings;
};

// Two double words of the fixed part, most significant first, as "a.b.c.d".
std::string FourPartVersion(const Bytes& bytes, size_t offset) {
  uint32_t high = DoubleWord(bytes, offset);
  uint32_t low = DoubleWord(bytes, offset + 4);
  return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
         std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
}

VersionInfo ReadVersionInfo(const Bytes& resource) {
  VersionInfo info;
  Block root = ReadBlock(resource, 0);
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  // The fixed part: a signature, the structure's version, then the two versions.
  EXPECT_EQ(DoubleWord(resource, root.value), 0xFEEF04BDu) << "no fixed version part";
  info.file_version = FourPartVersion(resource, root.value + 8);
  info.product_version = FourPartVersion(resource, root.value + 16);
  for (const Block& child : Children(resource, root)) {
    if (child.key != "StringFileInfo")
      continue;
    for (const Block& table : Children(resource, child)) {
      for (const Block& string : Children(resource, table)) {
        size_t value = string.value;
        info.strings[string.key] = Utf16Text(resource, value);
      }
    }
  }
  return info;
}

TEST(VersionResourceTest, CarriesTheProjectVersion) {
  Bytes program = ReadProgramFile();
  ASSERT_FALSE(program.empty()) << "cannot read " << TRANSPOSE_PROGRAM;
  Bytes resource = FindVersionResource(program);
  ASSERT_FALSE(resource.empty());
  VersionInfo info = ReadVersionInfo(resource);

  std::string version = TRANSPOSE_VERSION;
  EXPECT_EQ(info.file_version, version + ".0");
  EXPECT_EQ(info.product_version, version + ".0");
  EXPECT_EQ(info.strings["FileVersion"], version);
  EXPECT_EQ(info.strings["ProductVersion"], version);
  EXPECT_EQ(info.strings["ProductName"], "transpose");
  EXPECT_EQ(info.strings["LegalCopyright"], "Copyright (c) 2026 The transpose authors");
  EXPECT_NE(info.strings["FileDescription"], "");
}

}  // namespace
