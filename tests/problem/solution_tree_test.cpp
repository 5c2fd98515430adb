// The solution tree of probe searches and its log text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "problem/solution_tree.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class SolutionTree : public TScratchFolderTest {
protected:
    SolutionTree() : TScratchFolderTest("tree") {}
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
