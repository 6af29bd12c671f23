#include "scripting/CLegacyScriptTransform.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orv::script
{
namespace
{
enum class ETokenKind
{
	Name,
	Punctuator,
	Number,
	String,
	Template,
	RegExp
};

struct SToken
{
	ETokenKind Kind;
	size_t Begin;
	size_t End;
	//! A line break (possibly inside a comment) comes before the token.
	bool NewlineBefore;
	//! A ")" that ends the condition of if, while, for or with: a slash
	//! after it starts a regular expression.
	bool EndsCondition = false;
};

//! A change to the source: the bytes [Begin, End) become Text.
struct SEdit
{
	size_t Begin;
	size_t End;
	std::string Text;
	//! Among changes at the same place, lower ones come first.
	int Order;
};

// Turns a value into an array of its enumerable property values, which is
// what "for each" iterated over.
const char* const ValuesOf = "of (function(o){var v=[];for(var k in o)v.push(o[k]);return v;})(";

bool isNameChar(unsigned char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
		c == '\\' || c >= 0x80;
}

bool isDigit(unsigned char c)
{
	return c >= '0' && c <= '9';
}

class CTokenizer
{
public:
	explicit CTokenizer(const std::string& source) : Source(source) {}

	std::vector<SToken> tokenize()
	{
		std::vector<SToken> tokens;
		bool newline = false;
		while (Pos < Source.size())
		{
			const unsigned char c = static_cast<unsigned char>(Source[Pos]);
			if (c == '\n' || c == '\r')
			{
				newline = true;
				++Pos;
			}
			else if (c == ' ' || c == '\t' || c == '\v' || c == '\f')
				++Pos;
			else if (c == '/' && peek(1) == '/')
				skipLineComment();
			else if (c == '/' && peek(1) == '*')
				newline = skipBlockComment() || newline;
			else
			{
				SToken token{ETokenKind::Punctuator, Pos, Pos, newline, false};
				newline = false;
				readToken(token, tokens.empty() ? nullptr : &tokens.back());
				tokens.push_back(token);
			}
		}
		return tokens;
	}

private:
	char peek(size_t ahead) const { return Pos + ahead < Source.size() ? Source[Pos + ahead] : '\0'; }

	void skipLineComment()
	{
		while (Pos < Source.size() && Source[Pos] != '\n' && Source[Pos] != '\r')
			++Pos;
	}

	//! True when the comment spans a line break.
	bool skipBlockComment()
	{
		bool newline = false;
		Pos += 2;
		while (Pos < Source.size() && !(Source[Pos] == '*' && peek(1) == '/'))
		{
			if (Source[Pos] == '\n' || Source[Pos] == '\r')
				newline = true;
			++Pos;
		}
		Pos = std::min(Pos + 2, Source.size());
		return newline;
	}

	void readToken(SToken& token, const SToken* previous)
	{
		const unsigned char c = static_cast<unsigned char>(Source[Pos]);
		if (c == '"' || c == '\'')
		{
			token.Kind = ETokenKind::String;
			readString(static_cast<char>(c));
		}
		else if (c == '`')
		{
			token.Kind = ETokenKind::Template;
			readTemplate();
		}
		else if (isDigit(c) || (c == '.' && isDigit(static_cast<unsigned char>(peek(1)))))
		{
			token.Kind = ETokenKind::Number;
			readNumber();
		}
		else if (isNameChar(c))
		{
			token.Kind = ETokenKind::Name;
			while (Pos < Source.size() && isNameChar(static_cast<unsigned char>(Source[Pos])))
				++Pos;
		}
		else if (c == '/' && regExpMayFollow(previous) && readRegExp())
			token.Kind = ETokenKind::RegExp;
		else
		{
			readPunctuator();
			trackParentheses(token, previous);
		}
		token.End = Pos;
	}

	void trackParentheses(SToken& token, const SToken* previous)
	{
		const char c = Source[token.Begin];
		if (c == '(')
		{
			bool afterKeyword = false;
			if (previous && previous->Kind == ETokenKind::Name)
			{
				const std::string word = Source.substr(previous->Begin, previous->End - previous->Begin);
				afterKeyword = word == "if" || word == "while" || word == "for" || word == "with";
			}
			OpenParentheses.push_back(afterKeyword);
		}
		else if (c == ')' && !OpenParentheses.empty())
		{
			token.EndsCondition = OpenParentheses.back();
			OpenParentheses.pop_back();
		}
	}

	void readString(char quote)
	{
		++Pos;
		while (Pos < Source.size() && Source[Pos] != quote)
		{
			if (Source[Pos] == '\n')
				return; // unterminated: the engine will report it
			if (Source[Pos] == '\\')
				++Pos;
			++Pos;
		}
		Pos = std::min(Pos + 1, Source.size());
	}

	void readTemplate()
	{
		++Pos;
		while (Pos < Source.size() && Source[Pos] != '`')
		{
			if (Source[Pos] == '\\')
				++Pos;
			else if (Source[Pos] == '$' && peek(1) == '{')
			{
				// A substitution: skip to its closing brace, stepping over
				// nested strings and templates.
				Pos += 2;
				int depth = 1;
				while (Pos < Source.size() && depth > 0)
				{
					const char d = Source[Pos];
					if (d == '{')
						++depth;
					else if (d == '}')
						--depth;
					if (d == '"' || d == '\'')
						readString(d);
					else if (d == '`')
						readTemplate();
					else
						++Pos;
				}
				continue;
			}
			++Pos;
		}
		Pos = std::min(Pos + 1, Source.size());
	}

	void readNumber()
	{
		while (Pos < Source.size())
		{
			const unsigned char d = static_cast<unsigned char>(Source[Pos]);
			const bool exponentSign =
				(d == '+' || d == '-') && Pos > 0 && (Source[Pos - 1] == 'e' || Source[Pos - 1] == 'E');
			if (isNameChar(d) || d == '.' || exponentSign)
				++Pos;
			else
				break;
		}
	}

	//! Reads a regular expression literal with its flags; false (position
	//! unchanged) when the line ends first, so the slash is a punctuator.
	bool readRegExp()
	{
		size_t p = Pos + 1;
		bool inClass = false;
		while (p < Source.size())
		{
			const char d = Source[p];
			if (d == '\n' || d == '\r')
				return false;
			if (d == '\\')
				++p;
			else if (d == '[')
				inClass = true;
			else if (d == ']')
				inClass = false;
			else if (d == '/' && !inClass)
				break;
			++p;
		}
		if (p >= Source.size())
			return false;
		++p;
		while (p < Source.size() && isNameChar(static_cast<unsigned char>(Source[p])))
			++p;
		Pos = p;
		return true;
	}

	void readPunctuator()
	{
		static const char* const longest[] = {">>>=", "...", "===", "!==", "**=", "<<=", ">>=", ">>>", "&&=", "||=",
			"?\?=", "=>", "==", "!=", "<=", ">=", "&&", "||", "??", "?.", "++", "--", "+=", "-=", "*=", "/=", "%=",
			"&=", "|=", "^=", "<<", ">>", "**"};
		for (const char* op : longest)
		{
			const size_t length = std::strlen(op);
			if (Source.compare(Pos, length, op) == 0)
			{
				Pos += length;
				return;
			}
		}
		++Pos;
	}

	//! Whether a slash after this token starts a regular expression rather
	//! than a division.
	bool regExpMayFollow(const SToken* previous) const
	{
		if (!previous)
			return true;
		const std::string text = Source.substr(previous->Begin, previous->End - previous->Begin);
		switch (previous->Kind)
		{
		case ETokenKind::Name:
		{
			static const char* const keywords[] = {"return", "typeof", "instanceof", "in", "of", "new", "delete",
				"void", "throw", "case", "do", "else", "yield", "await"};
			return std::find_if(std::begin(keywords), std::end(keywords),
					   [&](const char* k) { return text == k; }) != std::end(keywords);
		}
		case ETokenKind::Punctuator:
			if (text == ")")
				return previous->EndsCondition;
			return text != "]" && text != "}" && text != "++" && text != "--";
		default:
			return false;
		}
	}

	const std::string& Source;
	size_t Pos = 0;
	//! For each open "(": whether it follows if, while, for or with.
	std::vector<bool> OpenParentheses;
};

class CRewriter
{
public:
	CRewriter(const std::string& source, const std::vector<SToken>& tokens) : Source(source), Tokens(tokens) {}

	std::vector<SEdit> findEdits()
	{
		for (size_t i = 0; i < Tokens.size(); ++i)
		{
			if (i > 0 && (is(i - 1, ".") || is(i - 1, "?.")))
				continue; // a property of that name
			if (is(i, "for"))
				rewriteForEach(i);
			else if (is(i, "function"))
				rewriteExpressionClosure(i);
		}
		return Edits;
	}

private:
	bool is(size_t i, const char* word) const
	{
		if (i >= Tokens.size())
			return false;
		const SToken& t = Tokens[i];
		if (t.Kind != ETokenKind::Name && t.Kind != ETokenKind::Punctuator)
			return false;
		const size_t length = std::strlen(word);
		return t.End - t.Begin == length && Source.compare(t.Begin, length, word) == 0;
	}

	bool isOpening(size_t i) const { return is(i, "(") || is(i, "[") || is(i, "{"); }
	bool isClosing(size_t i) const { return is(i, ")") || is(i, "]") || is(i, "}"); }

	//! Index of the bracket closing the one at `open`, or Tokens.size().
	size_t findClosing(size_t open) const
	{
		int depth = 0;
		for (size_t i = open; i < Tokens.size(); ++i)
		{
			if (isOpening(i))
				++depth;
			else if (isClosing(i) && --depth == 0)
				return i;
		}
		return Tokens.size();
	}

	// for each ( binding in expression ) -> for ( binding of valuesOf(expression) )
	void rewriteForEach(size_t i)
	{
		if (!is(i + 1, "each") || !is(i + 2, "("))
			return;
		const size_t close = findClosing(i + 2);
		if (close >= Tokens.size())
			return;
		int depth = 0;
		for (size_t k = i + 3; k < close; ++k)
		{
			if (isOpening(k))
				++depth;
			else if (isClosing(k))
				--depth;
			else if (depth == 0 && is(k, "in"))
			{
				Edits.push_back({Tokens[i + 1].Begin, Tokens[i + 1].End, "", 2});
				Edits.push_back({Tokens[k].Begin, Tokens[k].End, ValuesOf, 2});
				Edits.push_back({Tokens[close].Begin, Tokens[close].Begin, ")", 1});
				return;
			}
		}
	}

	// function name? (parameters) expression -> function name? (parameters) { return expression }
	void rewriteExpressionClosure(size_t i)
	{
		size_t k = i + 1;
		if (k < Tokens.size() && Tokens[k].Kind == ETokenKind::Name && !is(k, "("))
			++k;
		if (!is(k, "("))
			return;
		const size_t close = findClosing(k);
		const size_t body = close + 1;
		if (body >= Tokens.size() || is(body, "{"))
			return;
		const size_t last = findExpressionEnd(body);
		if (last < body || last >= Tokens.size())
			return;
		Edits.push_back({Tokens[body].Begin, Tokens[body].Begin, "{ return ", 2});
		Edits.push_back({Tokens[last].End, Tokens[last].End, " }", 0});
	}

	//! The last token of the assignment expression starting at `first`; one
	//! before `first` when there is none.
	size_t findExpressionEnd(size_t first) const
	{
		int depth = 0;
		int conditionals = 0;
		for (size_t m = first; m < Tokens.size(); ++m)
		{
			if (m > first && depth == 0 && Tokens[m].NewlineBefore && endsAtLineBreak(m))
				return m - 1;
			if (isOpening(m))
				++depth;
			else if (isClosing(m))
			{
				if (depth == 0)
					return m - 1;
				--depth;
			}
			else if (depth == 0)
			{
				if (is(m, ",") || is(m, ";"))
					return m - 1;
				if (is(m, "?"))
					++conditionals;
				else if (is(m, ":"))
				{
					if (conditionals == 0)
						return m - 1;
					--conditionals;
				}
			}
		}
		return Tokens.size() - 1;
	}

	//! Whether the expression ends at the line break before token `m`: it goes
	//! on when the previous line ends in an operator or the next line starts
	//! with one (as the parser would read it).
	bool endsAtLineBreak(size_t m) const
	{
		const SToken& before = Tokens[m - 1];
		if (before.Kind == ETokenKind::Punctuator && !isClosing(m - 1) && !is(m - 1, "++") && !is(m - 1, "--"))
			return false;
		const SToken& after = Tokens[m];
		if (after.Kind == ETokenKind::Punctuator)
			return is(m, "++") || is(m, "--") || is(m, "!") || is(m, "~") || is(m, "{") || is(m, "}") ||
				is(m, ";");
		if (after.Kind == ETokenKind::Name)
			return !(is(m, "in") || is(m, "instanceof"));
		return true;
	}

	const std::string& Source;
	const std::vector<SToken>& Tokens;
	std::vector<SEdit> Edits;
};
} // namespace

bool CLegacyScriptTransform::rewrite(const std::string& source, std::string& result)
{
	if (source.find("each") == std::string::npos && source.find("function") == std::string::npos)
		return false;
	const std::vector<SToken> tokens = CTokenizer(source).tokenize();
	std::vector<SEdit> edits = CRewriter(source, tokens).findEdits();
	if (edits.empty())
		return false;
	std::stable_sort(edits.begin(), edits.end(), [](const SEdit& a, const SEdit& b) {
		return a.Begin != b.Begin ? a.Begin < b.Begin : a.Order < b.Order;
	});
	std::string out;
	out.reserve(source.size() + edits.size() * 16);
	size_t position = 0;
	for (const SEdit& edit : edits)
	{
		out.append(source, position, edit.Begin - position);
		out += edit.Text;
		position = edit.End;
	}
	out.append(source, position, std::string::npos);
	result = std::move(out);
	return true;
}
} // namespace orv::script
