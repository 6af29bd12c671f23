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
	CRewriter(const std::string& source, const std::vector<SToken>& tokens) :
		Source(source), Tokens(tokens), Closing(tokens.size(), tokens.size())
	{
		// Every bracket's partner, found once, so that deeply nested input
		// costs no more than flat input.
		std::vector<size_t> open;
		for (size_t i = 0; i < Tokens.size(); ++i)
		{
			if (isOpening(i))
				open.push_back(i);
			else if (isClosing(i) && !open.empty())
			{
				Closing[open.back()] = i;
				open.pop_back();
			}
		}
	}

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
			else if (is(i, "["))
				rewriteComprehension(i);
			else if (is(i, "catch") && std::find(ChainedCatches.begin(), ChainedCatches.end(), i) == ChainedCatches.end())
				rewriteConditionalCatch(i);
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
	size_t findClosing(size_t open) const { return open < Closing.size() ? Closing[open] : Tokens.size(); }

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

	// [expression for (x in o) for each (y in p) if (c)] ->
	// (() => { let x, y; const items = [], item = () => (expression); for (x in o) for (y of values(p)) if (c)
	// items.push(item()); return items; })()
	// The expression stays where it is, as a function of the bindings called
	// once per pass; the clauses become the loops and conditions they mean.
	void rewriteComprehension(size_t open)
	{
		const size_t close = findClosing(open);
		if (close >= Tokens.size() || !is(close, "]"))
			return;
		size_t firstFor = close;
		int depth = 0;
		for (size_t k = open + 1; k < close && firstFor == close; ++k)
		{
			if (isOpening(k))
				++depth;
			else if (isClosing(k))
				--depth;
			else if (depth == 0 && is(k, "for") && (is(k + 1, "(") || is(k + 1, "each")))
				firstFor = k;
		}
		if (firstFor == close || firstFor == open + 1)
			return;
		std::string bindings;
		for (size_t k = firstFor; k < close;)
		{
			if (is(k, "if") && is(k + 1, "("))
			{
				k = findClosing(k + 1) + 1;
				continue;
			}
			if (!is(k, "for"))
				return;
			const bool each = is(k + 1, "each");
			const size_t paren = each ? k + 2 : k + 1;
			if (!is(paren, "(") || !isBindingName(paren + 1) || !(is(paren + 2, "in") || (!each && is(paren + 2, "of"))))
				return;
			const std::string name = text(paren + 1);
			if (!containsName(bindings, name))
				bindings += (bindings.empty() ? "" : ", ") + name;
			k = findClosing(paren) + 1;
		}
		Edits.push_back({Tokens[open].Begin, Tokens[open].End,
			"(() => { let " + bindings + "; const __vntItems = [], __vntItem = () => (", 2});
		Edits.push_back({Tokens[firstFor].Begin, Tokens[firstFor].Begin, "); ", 1});
		Edits.push_back(
			{Tokens[close].Begin, Tokens[close].End, " __vntItems.push(__vntItem()); return __vntItems; })()", 2});
	}

	// try {...} catch (e if c1) {b1} catch (f if c2) {b2} catch (g) {b3} ->
	// try {...} catch (__vntCaught) { try { throw __vntCaught; } catch (e) { if (c1) {b1}
	// else { try { throw __vntCaught; } catch (f) { if (c2) {b2} else { try { throw __vntCaught; } catch (g) {b3} }}}}}
	// Each guard sees its own binding as a real catch parameter; when no guard
	// holds and no plain clause follows, the exception is thrown on.
	void rewriteConditionalCatch(size_t first)
	{
		if (!is(first + 1, "(") || !isBindingName(first + 2) || !is(first + 3, "if"))
			return;
		std::vector<SEdit> edits;
		std::vector<size_t> chain;
		const std::string rethrow = "try { throw __vntCaught; } catch (";
		int opened = 0;
		bool caughtAll = false;
		size_t k = first;
		size_t lastBlockEnd = first;
		while (is(k, "catch") && !caughtAll)
		{
			if (k != first && is(k + 1, "{"))
			{
				// A clause without a binding catches whatever is left.
				lastBlockEnd = findClosing(k + 1);
				if (lastBlockEnd >= Tokens.size())
					return;
				edits.push_back({Tokens[k].Begin, Tokens[k].End, "else", 2});
				caughtAll = true;
				break;
			}
			const size_t paren = k + 1;
			if (!is(paren, "(") || !isBindingName(paren + 1))
				return;
			const size_t closeParen = findClosing(paren);
			const bool guarded = is(paren + 2, "if") && closeParen > paren + 3;
			if (!guarded && closeParen != paren + 2)
				return;
			if (closeParen >= Tokens.size() || !is(closeParen + 1, "{"))
				return;
			lastBlockEnd = findClosing(closeParen + 1);
			if (lastBlockEnd >= Tokens.size())
				return;
			if (k == first)
			{
				edits.push_back({Tokens[paren].End, Tokens[paren].End, "__vntCaught) { " + rethrow, 2});
				opened += 2;
			}
			else
			{
				edits.push_back({Tokens[k].Begin, Tokens[k].End, "else {", 2});
				edits.push_back({Tokens[paren].Begin, Tokens[paren].End, rethrow, 2});
				opened += guarded ? 2 : 1;
			}
			if (guarded)
				edits.push_back({Tokens[paren + 2].Begin, Tokens[paren + 2].End, ") { if (", 2});
			else
				caughtAll = true;
			chain.push_back(k);
			k = lastBlockEnd + 1;
		}
		std::string tail = caughtAll ? "" : " else throw __vntCaught;";
		tail.append(static_cast<size_t>(opened), '}');
		edits.push_back({Tokens[lastBlockEnd].End, Tokens[lastBlockEnd].End, tail, 1});
		Edits.insert(Edits.end(), edits.begin(), edits.end());
		ChainedCatches.insert(ChainedCatches.end(), chain.begin(), chain.end());
	}

	std::string text(size_t i) const { return Source.substr(Tokens[i].Begin, Tokens[i].End - Tokens[i].Begin); }

	//! A plain name that can be bound (not a declaration keyword).
	bool isBindingName(size_t i) const
	{
		return i < Tokens.size() && Tokens[i].Kind == ETokenKind::Name && !is(i, "var") && !is(i, "let") &&
			!is(i, "const") && !is(i, "if") && !is(i, "in") && !is(i, "of");
	}

	static bool containsName(const std::string& list, const std::string& name)
	{
		size_t start = 0;
		while (start <= list.size())
		{
			size_t end = list.find(", ", start);
			if (end == std::string::npos)
				end = list.size();
			if (list.compare(start, end - start, name) == 0 && end - start == name.size())
				return true;
			start = end + 2;
		}
		return false;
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
	//! For each opening bracket, the index of its closing one.
	std::vector<size_t> Closing;
	//! The later clauses of guarded catch chains already rewritten.
	std::vector<size_t> ChainedCatches;
	std::vector<SEdit> Edits;
};
} // namespace

bool CLegacyScriptTransform::rewrite(const std::string& source, std::string& result)
{
	if (source.find("for") == std::string::npos && source.find("function") == std::string::npos &&
		source.find("catch") == std::string::npos)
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
