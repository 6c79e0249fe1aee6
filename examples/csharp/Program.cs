// A spell checker's round through the open document: read the frames, find
// the misspelt words, show the user the first one and read the selection
// back, and correct them all in one batch in which each edit is answered.
//
//     SpellCheckRound.exe PATH\TO\illustrator-sidecar.exe
//
// Exit status 0 when every correction was made, 1 when the sidecar refused
// or an edit was not made, 2 when it died or hung.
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
                bool done = Round(sidecar);
                Console.WriteLine("sidecar exited with status " + sidecar.Close());
                return done ? 0 : 1;
            }
            catch (SidecarError error)
            {
                // stale edits: capture again; illustrator_busy: try again later;
                // no_illustrator: start Illustrator, then a new sidecar;
                // no_active_document, no_selection: tell the user.
                Console.WriteLine("refused: " + error.Message);
                if ((error.Code == "no_active_document" || error.Code == "internal_error") &&
                    IllustratorGone(sidecar))
                    Console.WriteLine("Illustrator has gone: start a new sidecar");
                return 1;
            }
            catch (SidecarGone gone)
            {
                Console.WriteLine("sidecar gone: " + gone.Message);
                return 2;
            }
        }
    }

    // Illustrator has quit or crashed: the sidecar keeps its lost connection
    // for life, and only a new sidecar reaches an Illustrator running now.
    static bool IllustratorGone(SidecarClient sidecar)
    {
        try
        {
            return (string)sidecar.Call("sidecar_info")["illustrator"] == "gone";
        }
        catch (Exception)
        {
            return false;
        }
    }

    // True when every correction was made.
    static bool Round(SidecarClient sidecar)
    {
        var info = sidecar.Call("sidecar_info");
        if ((string)info["illustrator"] != "attached")
            throw new SidecarError((string)info["illustrator"], "Illustrator is not attached");
        Console.WriteLine("illustrator-sidecar " + info["version"] + ", Illustrator " + info["illustrator_version"]);

        var capture = sidecar.Call("capture_document_frames");
        var edits = Find(capture);
        Console.WriteLine(edits.Count + " misspelt words");
        if (edits.Count == 0) return true;

        // Show the user the first one, and read the selection back where it
        // lies: in the frame that holds it, in positions of that frame's text.
        var first = edits[0];
        sidecar.Call("select_range", new Dictionary<string, object>
            { { "objectId", first["objectId"] }, { "start", first["start"] }, { "end", first["end"] } });
        var selected = sidecar.Call("locate_selection");
        Console.WriteLine("selected \"" + selected["text"] + "\" in " + selected["objectId"] + " at " +
                          selected["start"] + " to " + selected["end"]);

        // One batch, each edit guarded by the text it replaces and answered on
        // its own; the revision refuses it if another document has come to the
        // front.
        var applied = sidecar.Call("apply_edits", new Dictionary<string, object>
            { { "items", edits }, { "revision", capture["revision"] } });
        var statuses = new List<string>();
        foreach (Dictionary<string, object> result in (List<object>)applied["results"])
            statuses.Add((string)result["status"]);
        int replaced = Convert.ToInt32(applied["replaced"]);
        Console.WriteLine("replaced " + replaced + " of " + edits.Count + ": " + string.Join(", ", statuses));

        int left = Find(sidecar.Call("capture_document_frames")).Count;
        Console.WriteLine(left + " misspelt words left");
        return left == 0 && replaced == edits.Count;
    }

    // The misspelt words of a capture, as edits. Positions and guards come
    // from rawText, not text: a guard across a forced line break (U+0003)
    // taken from text would never match. C# string indices are UTF-16 units,
    // as the sidecar's positions are.
    static List<Dictionary<string, object>> Find(Dictionary<string, object> capture)
    {
        var edits = new List<Dictionary<string, object>>();
        foreach (Dictionary<string, object> frame in (List<object>)capture["frames"])
        {
            string id = (string)frame["objectId"], raw = (string)frame["rawText"];
            foreach (var correction in Corrections)
                for (int at = raw.IndexOf(correction.Key, StringComparison.Ordinal); at >= 0;
                     at = raw.IndexOf(correction.Key, at + 1, StringComparison.Ordinal))
                    edits.Add(new Dictionary<string, object>
                    {
                        { "objectId", id }, { "start", at }, { "end", at + correction.Key.Length },
                        { "expected", correction.Key }, { "replacement", correction.Value },
                    });
        }
        return edits;
    }
}
