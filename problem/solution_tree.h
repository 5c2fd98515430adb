// The moves of a proof found by a probe search, kept as a tree and written
// to the problem's log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The root has from 0 and to 0; a register marker has from 9 and to 9.
struct TSolutionTreeNode {
    uint8_t m_nFrom = 0;
    uint8_t m_nTo = 0;
    uint8_t m_nFlags = 0;
    std::vector<TSolutionTreeNode*> m_Children;  // owned

    TSolutionTreeNode() = default;
    TSolutionTreeNode(uint8_t from, uint8_t to) : m_nFrom(from), m_nTo(to) {}
    ~TSolutionTreeNode();
    TSolutionTreeNode(const TSolutionTreeNode&) = delete;  // owns its subtree
    TSolutionTreeNode& operator=(const TSolutionTreeNode&) = delete;

    // Appends a move node and answers it, so a probe can pass it down.
    TSolutionTreeNode* AddMove(uint8_t from, uint8_t to);
};

void AddSolutionTreeChild(TSolutionTreeNode& node);
void ClearSolutionTree(TSolutionTreeNode& node);
void WriteSolutionTree(const TSolutionTreeNode& root, const std::string& path);
void WriteSolutionTreeNode(const TSolutionTreeNode& node, std::FILE* file, uint16_t depth);
