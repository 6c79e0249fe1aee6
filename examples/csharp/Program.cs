// A spell checker's round through the open document: read the frames, find
// the misspelt words, show the user the first one, and correct them all in
// one guarded batch.
//
//     SpellCheckRound.exe PATH\TO\illustrator-sidecar.exe
//
// Exit status 0 when every correction was made, 1 when the sidecar refused,
// 2 when it died or hung.
using System;
using System.Collections.Generic;

static class Program
{
    // What a real checker's dictionary would find.
    static readonly Dictionary<string, string> Corrections = new Dictionary<string, string>
    {
        { "\u0111\u01b0\u01a1c", "\u0111\u01b0\u1ee3c" },  // đươc -> được
    };

    static int Main(string[] args)
    {
        if (args.Length != 1)
        {
            Console.Error.WriteLine("usage: SpellCheckRound.exe PATH-OF-illustrator-sidecar");
            return 2;
        }
        using (var sidecar = new SidecarClient(args[0]))
        {
            try
            {
                Round(sidecar);
                Console.WriteLine("sidecar exited with status " + sidecar.Close());
                return 0;
            }
            catch (SidecarError error)
            {
                // stale_text: capture again; illustrator_busy: try again later;
                // no_illustrator: start Illustrator, then a new sidecar;
                // no_active_document, no_selection: tell the user.
                Console.WriteLine("refused: " + error.Message);
                return 1;
            }
            catch (SidecarGone gone)
            {
                Console.WriteLine("sidecar gone: " + gone.Message);
                return 2;
            }
        }
    }

    class Finding
    {
        public string ObjectId, Word;
        public int Start;
    }

    static void Round(SidecarClient sidecar)
    {
        var findings = Find(sidecar.Call("capture_document_frames"));
        Console.WriteLine(findings.Count + " misspelt words");
        if (findings.Count == 0) return;

        // Show the user the first one, and read the selection back.
        Finding first = findings[0];
        sidecar.Call("select_range", new Dictionary<string, object>
            { { "objectId", first.ObjectId }, { "start", first.Start }, { "end", first.Start + first.Word.Length } });
        var selected = sidecar.Call("capture_selected_text");
        // Not selected["end"], which counts code points.
        int end = SidecarClient.SelectionEnd(selected);
        Console.WriteLine("selected \"" + selected["text"] + "\" in " + selected["object_id"] + " at " +
                          selected["start"] + " to " + end);

        // One batch, each edit guarded by the text it replaces.
        var items = new List<object>();
        foreach (Finding finding in findings)
            items.Add(new Dictionary<string, object>
            {
                { "objectId", finding.ObjectId }, { "start", finding.Start },
                { "end", finding.Start + finding.Word.Length }, { "expected", finding.Word },
                { "replacement", Corrections[finding.Word] },
            });
        var replaced = sidecar.Call("replace_ranges", new Dictionary<string, object> { { "items", items } });
        Console.WriteLine("replaced: " + replaced["replaced"]);

        int left = Find(sidecar.Call("capture_document_frames")).Count;
        Console.WriteLine(left + " misspelt words left");
        if (left != 0) throw new SidecarError("still_misspelt", left + " words were not corrected");
    }

    // The misspelt words of a capture. Positions and guards come from
    // rawText, not text: a guard across a forced line break (U+0003) taken
    // from text would never match. A frame whose objectId is not unique is
    // left alone: a request would reach the first frame of that id.
    static List<Finding> Find(Dictionary<string, object> capture)
    {
        var frames = (List<object>)capture["frames"];
        var seen = new Dictionary<string, int>();
        foreach (Dictionary<string, object> frame in frames)
        {
            string id = (string)frame["objectId"];
            seen[id] = seen.ContainsKey(id) ? seen[id] + 1 : 1;
        }
        var findings = new List<Finding>();
        foreach (Dictionary<string, object> frame in frames)
        {
            string id = (string)frame["objectId"], raw = (string)frame["rawText"];
            if (seen[id] > 1) continue;
            foreach (string word in Corrections.Keys)
                for (int at = raw.IndexOf(word, StringComparison.Ordinal); at >= 0;
                     at = raw.IndexOf(word, at + word.Length, StringComparison.Ordinal))
                    findings.Add(new Finding { ObjectId = id, Word = word, Start = at });
        }
        return findings;
    }
}
