// The chess truth the tests and benchmarks check against: tab-separated
// tables in tests/data. A table's first line that is not a comment names the
// columns; lines starting with '#' (the sources) and empty lines are skipped.
#pragma once

#include <cctype>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace test_data {

// The path of a file in tests/data.
inline std::string Path(const std::string& name)
{
    return std::string(BRENMOOR_TEST_DATA_DIR) + "/" + name;
}

// The rows of a table, each split at its tabs, without the column names.
// A missing file gives no rows.
inline std::vector<std::vector<std::string>> ReadTable(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    bool columnNames = true;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        if (columnNames) {
            columnNames = false;
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        rows.push_back(std::move(fields));
    }
    return rows;
}

// perft.tsv: fen, depth, nodes, name, published_in.
struct TPerftRow {
    std::string m_Fen;
    int m_nDepth = 0;
    uint64_t m_nNodes = 0;
    std::string m_Name;
};

inline std::vector<TPerftRow> ReadPerftRows(const std::string& path = Path("perft.tsv"))
{
    std::vector<TPerftRow> rows;
    for (const auto& fields : ReadTable(path))
        if (fields.size() >= 4)
            rows.push_back({fields[0], std::stoi(fields[1]), std::stoull(fields[2]), fields[3]});
    return rows;
}

// The perft rows of at most `limit` nodes, the size the tests walk.
inline std::vector<TPerftRow> PerftRowsUpTo(uint64_t limit)
{
    std::vector<TPerftRow> rows;
    for (const auto& row : ReadPerftRows())
        if (row.m_nNodes <= limit)
            rows.push_back(row);
    return rows;
}

// A test name for a perft row: its name and depth, letters and digits only.
inline std::string PerftRowName(const TPerftRow& row)
{
    std::string name = row.m_Name + "_d" + std::to_string(row.m_nDepth);
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The distinct FENs of the perft table, in the table's order.
inline std::vector<std::string> PerftFens(const std::string& path = Path("perft.tsv"))
{
    std::vector<std::string> fens;
    std::unordered_set<std::string> seen;
    for (const TPerftRow& row : ReadPerftRows(path))
        if (seen.insert(row.m_Fen).second)
            fens.push_back(row.m_Fen);
    return fens;
}

// The problem tables (directmates.tsv, tricky.tsv, moremovers.tsv): id, fen,
// moves (n of #n), keys_uci (every key, space-separated; empty when the
// problem has no solution), keys.
struct TPublishedProblem {
    std::string m_sId, m_sFen;
    int m_nMoves = 0;
    std::string m_sKeysUci;
};

inline std::vector<TPublishedProblem> ReadProblemFile(const std::string& path)
{
    std::vector<TPublishedProblem> rows;
    for (const auto& fields : ReadTable(path))
        if (fields.size() >= 3)
            rows.push_back({fields[0], fields[1], std::stoi(fields[2]), fields.size() > 3 ? fields[3] : ""});
    return rows;
}

// A problem table of tests/data by its file name.
inline std::vector<TPublishedProblem> ReadProblemTable(const std::string& name)
{
    return ReadProblemFile(Path(name));
}

// The keys of a keys_uci field as a set ("e7e8q" texts).
inline std::set<std::string> UciSet(const std::string& spaced)
{
    std::set<std::string> keys;
    std::istringstream in(spaced);
    for (std::string key; in >> key;)
        keys.insert(key);
    return keys;
}

}  // namespace test_data
