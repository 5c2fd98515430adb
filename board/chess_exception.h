// The exception for invalid positions and moves.
#pragma once

#include <exception>
#include <string>

// Handlers read the message from m_Message; what() is the base class's text.
class ChessException : public std::exception {
public:
    explicit ChessException(const char* message) : m_Message(message ? message : "") {}
    ChessException(const ChessException& other) = default;

    std::string m_Message;
};
