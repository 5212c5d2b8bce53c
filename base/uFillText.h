#pragma once
// The one way a text with placeholders is filled. The patterns come from the
// STRINGTABLE or the CPU library's texts table, where a translation may hold other
// placeholders or more of them than the caller gives: printf would read past its
// arguments (or crash), so the values are rendered by the caller and put in as text.

#include <initializer_list>
#include <string>
#include <string_view>

// `pattern` with each placeholder ("%" and a letter, with digits, '.' or '-' between:
// "%s", "%d", "%1.1n", "%2.2d") replaced by the next of `args`, as it stands; a
// placeholder past the last argument is left out. "%%" gives "%"; a "%" that starts no
// placeholder is kept. An argument is not read for placeholders.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> args);
std::wstring FillText(std::wstring_view pattern, std::initializer_list<std::wstring_view> args);
