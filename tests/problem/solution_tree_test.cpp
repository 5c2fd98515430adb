// The solution tree of probe searches and its log text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "problem/solution_tree.h"

namespace fs = std::filesystem;

namespace {

class SolutionTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("brenmoor_tree_" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    std::string Path(const std::string& name) const { return (m_Dir / name).string(); }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path m_Dir;
};

TEST_F(SolutionTree, WritesTheTreeToTheLog)
{
    const std::string log = Path("P7.log");
    TSolutionTreeNode root;
    WriteSolutionTree(root, log);
    EXPECT_FALSE(fs::exists(log));
    TSolutionTreeNode* e4 = root.AddMove(12, 28);
    AddSolutionTreeChild(*e4);
    WriteSolutionTree(root, log);
    EXPECT_EQ(Read(log), std::string(58, '-') + "\ne2-e4\n\tFrom temporary register\n");
    ClearSolutionTree(root);
    EXPECT_TRUE(root.m_Children.empty());
    root.AddMove(6, 21);
    EXPECT_EQ(root.m_Children.size(), 1u);
}

}  // namespace
