#include "problem/solution_tree.h"

TSolutionTreeNode::~TSolutionTreeNode()
{
    ClearSolutionTree(*this);
}

TSolutionTreeNode* TSolutionTreeNode::AddMove(uint8_t from, uint8_t to)
{
    m_Children.push_back(new TSolutionTreeNode(from, to));
    return m_Children.back();
}

void AddSolutionTreeChild(TSolutionTreeNode& node)
{
    node.m_Children.push_back(new TSolutionTreeNode(9, 9));
}

void ClearSolutionTree(TSolutionTreeNode& node)
{
    for (TSolutionTreeNode* child : node.m_Children)
        delete child;
    node.m_Children.clear();
}

void WriteSolutionTree(const TSolutionTreeNode& root, const std::string& path)
{
    if (root.m_Children.empty())
        return;
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return;
    std::fputs("----------------------------------------------------------\n", file);
    WriteSolutionTreeNode(root, file, 0);
    std::fclose(file);
}

void WriteSolutionTreeNode(const TSolutionTreeNode& node, std::FILE* file, uint16_t depth)
{
    if (node.m_nFrom == 0 && node.m_nTo == 0) {
        for (const TSolutionTreeNode* child : node.m_Children)
            WriteSolutionTreeNode(*child, file, depth);
        return;
    }
    for (uint16_t i = 0; i < depth; ++i)
        std::fputc('\t', file);
    if (node.m_nFrom == 9 && node.m_nTo == 9) {
        std::fputs("From temporary register\n", file);
        return;
    }
    std::fprintf(file, "%c%d-%c%d\n", 'a' + (node.m_nFrom & 7), (node.m_nFrom >> 3) + 1, 'a' + (node.m_nTo & 7),
                 (node.m_nTo >> 3) + 1);
    for (const TSolutionTreeNode* child : node.m_Children)
        WriteSolutionTreeNode(*child, file, static_cast<uint16_t>(depth + 1));
}
