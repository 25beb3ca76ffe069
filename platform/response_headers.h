// A scheme response's headers, kept inside the response: the bridge's answers carry three to five,
// so building one allocates no list. Headers past the inline room go to a list of their own.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "platform/http_text.h"

namespace tallyhop::platform {

struct ResponseHeader {
    HttpText name = "";
    HttpText value = "";
};

// The array fills first and the vector takes entries only once it is full, so the two read as one
// sequence in the order of insertion. Repeated names are kept as separate entries.
class ResponseHeaders {
public:
    static constexpr std::size_t inline_room = 6;

    ResponseHeaders() = default;
    ResponseHeaders(std::initializer_list<ResponseHeader> headers) {
        for (const ResponseHeader& header : headers) {
            push_back(header);
        }
    }

    void push_back(ResponseHeader header) {
        if (m_inline_count < inline_room) {
            m_inline[m_inline_count++] = std::move(header);
        } else {
            m_more.push_back(std::move(header));
        }
    }
    std::size_t size() const { return m_inline_count + m_more.size(); }
    bool empty() const { return size() == 0; }
    const ResponseHeader& operator[](std::size_t index) const {
        // With eight headers, index 7 reads m_more[7 - 6], the second entry past the inline room.
        // The index is not checked: it must be below size().
        return index < m_inline_count ? m_inline[index] : m_more[index - m_inline_count];
    }

    // Holds the container's address and an index, not an element's address, so it stays usable
    // when push_back makes the vector reallocate. The container must outlive it and stay where it
    // is.
    class Iterator {
    public:
        Iterator(const ResponseHeaders& headers, std::size_t index)
            : m_headers(&headers), m_index(index) {}
        const ResponseHeader& operator*() const { return (*m_headers)[m_index]; }
        const ResponseHeader* operator->() const { return &(*m_headers)[m_index]; }
        Iterator& operator++() {
            ++m_index;
            return *this;
        }
        // Compares positions only, so both iterators must come from the same container.
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }

    private:
        const ResponseHeaders* m_headers;
        std::size_t m_index;
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

private:
    std::array<ResponseHeader, inline_room> m_inline;
    std::size_t m_inline_count = 0;
    std::vector<ResponseHeader> m_more;
};

}  // namespace tallyhop::platform
