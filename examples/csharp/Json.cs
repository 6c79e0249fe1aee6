// Just enough JSON for the sample: objects become Dictionary<string, object>,
// arrays List<object>, numbers double, and strings, true, false and null
// themselves. A real client would use System.Text.Json; this file keeps the
// sample free of packages, so that it builds with any C# compiler.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

static class Json
{
    // Writes strings with every character outside printable ASCII as a \u
    // escape, as the sidecar writes its replies: a lone surrogate, which a
    // capture can hold, then survives the trip back.
    public static string Write(object value)
    {
        var text = new StringBuilder();
        WriteValue(value, text);
        return text.ToString();
    }

    static void WriteValue(object value, StringBuilder text)
    {
        if (value == null) text.Append("null");
        else if (value is bool) text.Append((bool)value ? "true" : "false");
        else if (value is string) WriteString((string)value, text);
        else if (value is IDictionary<string, object>)
        {
            string separator = "";
            text.Append('{');
            foreach (var member in (IDictionary<string, object>)value)
            {
                text.Append(separator);
                WriteString(member.Key, text);
                text.Append(": ");
                WriteValue(member.Value, text);
                separator = ", ";
            }
            text.Append('}');
        }
        else if (value is System.Collections.IEnumerable)
        {
            string separator = "";
            text.Append('[');
            foreach (object element in (System.Collections.IEnumerable)value)
            {
                text.Append(separator);
                WriteValue(element, text);
                separator = ", ";
            }
            text.Append(']');
        }
        else text.Append(Convert.ToString(value, CultureInfo.InvariantCulture));
    }

    static void WriteString(string value, StringBuilder text)
    {
        text.Append('"');
        foreach (char c in value)
        {
            if (c == '"' || c == '\\') text.Append('\\').Append(c);
            else if (c < 0x20 || c > 0x7E) text.AppendFormat("\\u{0:x4}", (int)c);
            else text.Append(c);
        }
        text.Append('"');
    }

    public static object Parse(string text)
    {
        int at = 0;
        object value = ParseValue(text, ref at);
        SkipBlanks(text, ref at);
        if (at != text.Length) throw new FormatException("JSON: text after the value");
        return value;
    }

    static object ParseValue(string text, ref int at)
    {
        SkipBlanks(text, ref at);
        if (at >= text.Length) throw new FormatException("JSON: unexpected end");
        char c = text[at];
        if (c == '{')
        {
            var members = new Dictionary<string, object>();
            at++;
            SkipBlanks(text, ref at);
            if (text[at] == '}') { at++; return members; }
            while (true)
            {
                SkipBlanks(text, ref at);
                string key = ParseString(text, ref at);
                SkipBlanks(text, ref at);
                Expect(text, ref at, ':');
                members[key] = ParseValue(text, ref at);
                SkipBlanks(text, ref at);
                if (text[at++] == '}') return members;
                if (text[at - 1] != ',') throw new FormatException("JSON: expected , or }");
            }
        }
        if (c == '[')
        {
            var elements = new List<object>();
            at++;
            SkipBlanks(text, ref at);
            if (text[at] == ']') { at++; return elements; }
            while (true)
            {
                elements.Add(ParseValue(text, ref at));
                SkipBlanks(text, ref at);
                if (text[at++] == ']') return elements;
                if (text[at - 1] != ',') throw new FormatException("JSON: expected , or ]");
            }
        }
        if (c == '"') return ParseString(text, ref at);
        foreach (var word in new[] { "true", "false", "null" })
        {
            if (string.CompareOrdinal(text, at, word, 0, word.Length) != 0) continue;
            at += word.Length;
            return word == "null" ? null : (object)(word == "true");
        }
        int start = at;
        while (at < text.Length && "+-.0123456789eE".IndexOf(text[at]) >= 0) at++;
        return double.Parse(text.Substring(start, at - start), NumberStyles.Float,
                            CultureInfo.InvariantCulture);
    }

    static string ParseString(string text, ref int at)
    {
        Expect(text, ref at, '"');
        var value = new StringBuilder();
        while (text[at] != '"')
        {
            char c = text[at++];
            if (c != '\\') { value.Append(c); continue; }
            char escape = text[at++];
            switch (escape)
            {
                case 'n': value.Append('\n'); break;
                case 'r': value.Append('\r'); break;
                case 't': value.Append('\t'); break;
                case 'b': value.Append('\b'); break;
                case 'f': value.Append('\f'); break;
                // One UTF-16 unit per escape: a pair of escapes makes one
                // character beyond U+FFFF, as in a C# string.
                case 'u': value.Append((char)Convert.ToInt32(text.Substring(at, 4), 16)); at += 4; break;
                default: value.Append(escape); break;
            }
        }
        at++;
        return value.ToString();
    }

    static void SkipBlanks(string text, ref int at)
    {
        while (at < text.Length && " \t\r\n".IndexOf(text[at]) >= 0) at++;
    }

    static void Expect(string text, ref int at, char c)
    {
        if (at >= text.Length || text[at] != c) throw new FormatException("JSON: expected " + c);
        at++;
    }
}
