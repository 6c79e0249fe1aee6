// Runs illustrator-sidecar as a child process and pairs its replies with the
// requests they answer. Requests may be sent from any thread; replies are
// read on a thread of their own.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Text;
using System.Threading;

// The sidecar answered with "ok": false; Code is what to act on.
class SidecarError : Exception
{
    public readonly string Code;
    public SidecarError(string code, string message) : base(code + ": " + message) { Code = code; }
}

// The sidecar has exited, or stopped answering: start a new one.
class SidecarGone : Exception
{
    public SidecarGone(string message) : base(message) { }
}

class SidecarClient : IDisposable
{
    // Illustrator may refuse calls while it is busy; the sidecar waits up to
    // 5 s per call, and a request makes at most five calls (six with attaching),
    // on top of the work itself. Past this, the sidecar is taken for hung.
    // The clock starts at sending: a request sent behind others waits for
    // them too, so a client that sends several at once allows for that.
    public static readonly TimeSpan RequestTimeout = TimeSpan.FromSeconds(60);

    class Pending
    {
        public readonly ManualResetEventSlim Done = new ManualResetEventSlim();
        public Dictionary<string, object> Reply;
    }

    readonly Process process;
    readonly StreamWriter input;
    readonly Thread reader;
    readonly object guard = new object();        // pending, lastId, goneBecause
    readonly object writeGuard = new object();   // input; never held while waiting for guard's holder
    // In the order sent: a reply without an id (a line the sidecar could not
    // read as a request) answers the oldest request still waiting.
    readonly SortedDictionary<long, Pending> pending = new SortedDictionary<long, Pending>();
    long lastId;
    string goneBecause;

    public SidecarClient(string sidecarPath)
    {
        var start = new ProcessStartInfo(sidecarPath)
        {
            UseShellExecute = false,
            RedirectStandardInput = true,
            RedirectStandardOutput = true,
            StandardOutputEncoding = new UTF8Encoding(false),
        };
        process = Process.Start(start);
        // UTF-8 without a byte-order mark: Encoding.UTF8 would write one
        // before the first request.
        input = new StreamWriter(process.StandardInput.BaseStream, new UTF8Encoding(false));
        input.NewLine = "\n";
        reader = new Thread(ReadReplies) { IsBackground = true };
        reader.Start();
    }

    // Sends one request; `arguments` are its members besides id and method.
    // Returns the reply's result, or throws SidecarError or SidecarGone.
    public Dictionary<string, object> Call(string method, Dictionary<string, object> arguments = null)
    {
        var request = new Dictionary<string, object>();
        var waiting = new Pending();
        lock (writeGuard)
        {
            lock (guard)
            {
                if (goneBecause != null) throw new SidecarGone(goneBecause);
                pending.Add(++lastId, waiting);
            }
            request["id"] = lastId;
            request["method"] = method;
            if (arguments != null)
                foreach (var argument in arguments) request[argument.Key] = argument.Value;
            try
            {
                input.WriteLine(Json.Write(request));
                input.Flush();
            }
            catch (IOException)
            {
                // The pipe broke: the reader thread sees the end of the output too.
            }
        }
        if (!waiting.Done.Wait(RequestTimeout))
        {
            Gone("the sidecar did not answer " + method + " within " + RequestTimeout.TotalSeconds + " s");
            try { process.Kill(); } catch (InvalidOperationException) { }
        }
        Dictionary<string, object> reply = waiting.Reply;
        if (reply == null) throw new SidecarGone(goneBecause);
        if ((bool)reply["ok"]) return (Dictionary<string, object>)reply["result"];
        var error = (Dictionary<string, object>)reply["error"];
        throw new SidecarError((string)error["code"], (string)error["message"]);
    }

    void ReadReplies()
    {
        string line;
        while ((line = process.StandardOutput.ReadLine()) != null)
        {
            var reply = (Dictionary<string, object>)Json.Parse(line);
            lock (guard)
            {
                if (pending.Count == 0) continue;
                long id = -1;
                foreach (long oldest in pending.Keys) { id = oldest; break; }
                if (reply.ContainsKey("id")) id = Convert.ToInt64(reply["id"]);
                Pending waiting;
                if (!pending.TryGetValue(id, out waiting)) continue;
                pending.Remove(id);
                waiting.Reply = reply;
                waiting.Done.Set();
            }
        }
        // End of output: the sidecar has exited (or closed it, which it
        // never does while it runs).
        process.WaitForExit();
        Gone("the sidecar exited with status " + process.ExitCode);
    }

    // Fails every waiting request, and every later one.
    void Gone(string because)
    {
        lock (guard)
        {
            if (goneBecause == null) goneBecause = because;
            foreach (Pending waiting in pending.Values) waiting.Done.Set();
            pending.Clear();
        }
    }

    // Closing standard input is how the sidecar is stopped: it answers what it
    // has read, then exits with status 0.
    public int Close()
    {
        lock (writeGuard) input.Close();
        if (!process.WaitForExit((int)RequestTimeout.TotalMilliseconds)) process.Kill();
        reader.Join();
        return process.ExitCode;
    }

    public void Dispose()
    {
        if (!process.HasExited) Close();
        process.Dispose();
    }

    // Illustrator counts positions in UTF-16 units, as C# strings do, but
    // `end` of capture_selected_text counts code points. The UTF-16 length of
    // the first `codePoints` code points of `text`:
    public static int Utf16Length(string text, int codePoints)
    {
        int units = 0;
        for (int i = 0; i < codePoints && units < text.Length; ++i)
            units += char.IsHighSurrogate(text[units]) && units + 1 < text.Length &&
                     char.IsLowSurrogate(text[units + 1]) ? 2 : 1;
        return units;
    }
}
