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
            // A console program started from a GUI application would open a
            // console window beside Illustrator.
            CreateNoWindow = true,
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
        string because;
        try
        {
            string line;
            while ((line = process.StandardOutput.ReadLine()) != null)
                Deliver((Dictionary<string, object>)Json.Parse(line));
            // End of output: the sidecar has exited (it never closes its
            // output while it runs).
            process.WaitForExit();
            because = "the sidecar exited with status " + process.ExitCode;
        }
        catch (Exception error)
        {
            // A reply that cannot be read: nothing after it can be trusted.
            because = "unreadable reply from the sidecar: " + error.Message;
            try { process.Kill(); } catch (InvalidOperationException) { }
        }
        Gone(because);
    }

    void Deliver(Dictionary<string, object> reply)
    {
        lock (guard)
        {
            if (pending.Count == 0) return;
            long id = -1;
            foreach (long oldest in pending.Keys) { id = oldest; break; }
            if (reply.ContainsKey("id")) id = Convert.ToInt64(reply["id"]);
            Pending waiting;
            if (!pending.TryGetValue(id, out waiting)) return;
            pending.Remove(id);
            waiting.Reply = reply;
            waiting.Done.Set();
        }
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
        lock (writeGuard)
        {
            try { input.Close(); } catch (IOException) { }  // it may have died
        }
        if (!process.WaitForExit((int)RequestTimeout.TotalMilliseconds)) process.Kill();
        reader.Join();
        return process.ExitCode;
    }

    public void Dispose()
    {
        if (!process.HasExited) Close();
        process.Dispose();
    }
}
